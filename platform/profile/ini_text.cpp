/*
 * Looks up and sets values in INI text held in memory, without touching a file. Reading and
 * writing both split the text into lines of offsets and let locate find the section and key, so
 * they agree on which line counts. Writing then copies the text around that line, or around an
 * insertion point, instead of rebuilding it from parsed entries, which is how unrecognized lines
 * survive. The parsed pieces are views into the caller's text, so that text must outlive them.
 */
#include "platform/profile/ini_text.h"

#include <vector>

namespace tavo::profile {

namespace {

// One line of the file: [begin, end) holds its content, without the line break.
struct Line {
    std::size_t begin = 0;
    // For "a=1\r\n" at the start of the text, begin is 0, end is 3 and next is 5.
    std::size_t end = 0;
    std::size_t next = 0; // where the following line begins
};

std::vector<Line> splitLines(std::string_view text) {
    std::vector<Line> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t feed = text.find('\n', at);
        Line line;
        line.begin = at;
        line.next = feed == std::string_view::npos ? text.size() : feed + 1;
        line.end = feed == std::string_view::npos ? text.size() : feed;
        // A carriage return is dropped even when no line feed follows it at the end of the text;
        // next then still lies past it, which missingBreak relies on.
        if (line.end > line.begin && text[line.end - 1] == '\r') {
            --line.end;
        }
        lines.push_back(line);
        at = line.next;
    }
    return lines;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

char asciiLower(char c) {
    // Bytes outside A to Z pass through unchanged, so non-ASCII names must match byte for byte.
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

// The name ends at the first "]" and whatever follows is ignored: "[ Main ] x" gives "Main". A
// line that opens with "[" but has no "]" is no header and may still count as an entry.
std::optional<std::string_view> sectionName(std::string_view content) {
    const std::string_view line = trimmed(content);
    const std::size_t close = line.find(']');
    if (line.empty() || line.front() != '[' || close == std::string_view::npos) {
        return std::nullopt;
    }
    return trimmed(line.substr(1, close - 1));
}

struct Entry {
    std::string_view key;
    std::string_view value;
};

// The first "=" divides the line, so "a=b=c" has the key "a" and the value "b=c".
std::optional<Entry> entryOf(std::string_view content) {
    const std::string_view line = trimmed(content);
    const std::size_t equals = line.find('=');
    if (line.empty() || line.front() == ';' || equals == std::string_view::npos) {
        return std::nullopt;
    }
    return Entry{trimmed(line.substr(0, equals)), trimmed(line.substr(equals + 1))};
}

// Where a section and a key of it lie among the lines.
struct Location {
    std::optional<std::size_t> section;   // index of the section's header line
    std::optional<std::size_t> key;       // index of the key's line
    std::optional<std::size_t> lastEntry; // last entry line of the section
};

Location locate(std::string_view text, const std::vector<Line>& lines, std::string_view section,
                std::string_view key) {
    Location found;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view content = text.substr(lines[i].begin, lines[i].end - lines[i].begin);
        if (const auto name = sectionName(content)) {
            // The next header ends the search even if it repeats the same name, so a later section
            // of that name is not consulted.
            if (found.section) {
                break;
            }
            if (sameName(*name, section)) {
                found.section = i;
            }
            continue;
        }
        if (!found.section) {
            continue;
        }
        if (const auto entry = entryOf(content)) {
            found.lastEntry = i;
            if (!found.key && sameName(entry->key, key)) {
                found.key = i;
            }
        }
    }
    return found;
}

bool hasNoBreaks(std::string_view text) {
    // The length is given because the literal contains a NUL, at which a plain C string would
    // stop.
    return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

std::string_view lineBreakOf(const std::vector<Line>& lines) {
    // The first line decides for the whole text: a distance of two from end to next means a
    // carriage return and a line feed were both there.
    if (!lines.empty() && lines.front().next > lines.front().end + 1) {
        return "\r\n";
    }
    return "\n";
}

// What the last line of the file lacks to end like the others before something is added after
// it: nothing when it ends with a line feed, the feed after a lone carriage return (so that the
// added line does not join its value), else a whole line break.
std::string_view missingBreak(std::string_view text, const Line& line, std::string_view lineBreak) {
    if (line.next > line.begin && text[line.next - 1] == '\n') {
        return "";
    }
    return line.next > line.end ? std::string_view("\n") : lineBreak;
}

} // namespace

std::optional<std::string> findIniValue(std::string_view text, std::string_view section,
                                        std::string_view key) {
    const auto lines = splitLines(text);
    const Location found = locate(text, lines, section, key);
    if (!found.key) {
        return std::nullopt;
    }
    const Line& line = lines[*found.key];
    // entryOf has a result here, since locate records a key only on a line it could parse; the
    // copy lets the value outlive text.
    return std::string(entryOf(text.substr(line.begin, line.end - line.begin))->value);
}

bool isWritableIniEntry(std::string_view section, std::string_view key, std::string_view value) {
    // Each test mirrors a parsing rule: a "]" would cut the section name short, a leading ";"
    // would make the entry a comment, and outer blanks would be trimmed on reading. An empty value
    // is allowed, an empty name is not.
    const bool sectionOk = !section.empty() && trimmed(section) == section &&
                           hasNoBreaks(section) && section.find(']') == std::string_view::npos;
    const bool keyOk = !key.empty() && trimmed(key) == key && hasNoBreaks(key) &&
                       key.find('=') == std::string_view::npos && key.front() != '[' &&
                       key.front() != ';';
    return sectionOk && keyOk && hasNoBreaks(value) && trimmed(value) == value;
}

std::string withIniValue(std::string_view text, std::string_view section, std::string_view key,
                         std::string_view value) {
    const auto lines = splitLines(text);
    const Location found = locate(text, lines, section, key);
    const std::string_view lineBreak = lineBreakOf(lines);
    std::string result;
    result.reserve(text.size() + section.size() + key.size() + value.size() + 8);

    if (found.key) {
        const Line& line = lines[*found.key];
        const std::string_view content = text.substr(line.begin, line.end - line.begin);
        const std::size_t keyEnd = content.find('=');
        result.append(text.substr(0, line.begin));
        // Blanks around the key and the old value go, while the line break is copied with the
        // rest: " Size = 3\r\n" set to 4 becomes "Size=4\r\n".
        result.append(trimmed(content.substr(0, keyEnd)));
        result.append("=").append(value);
        result.append(text.substr(line.end));
        return result;
    }

    const std::string entry = std::string(key) + "=" + std::string(value);
    if (found.section) {
        // Without any entry the header line itself is the anchor. Blank lines and comments after
        // the last entry stay below the new one, still ahead of the next section.
        const Line& after = lines[found.lastEntry.value_or(*found.section)];
        result.append(text.substr(0, after.next));
        result.append(missingBreak(text, after, lineBreak));
        result.append(entry).append(lineBreak);
        result.append(text.substr(after.next));
        return result;
    }

    result.append(text);
    if (!lines.empty()) {
        const Line& last = lines.back();
        // The unfinished last line is closed first: "x=1" gains one break to end it and another
        // for the blank line, then the header follows.
        result.append(missingBreak(text, last, lineBreak));
        if (!trimmed(text.substr(last.begin, last.end - last.begin)).empty()) {
            result.append(lineBreak); // a blank line sets the new section apart
        }
    }
    result.append("[").append(section).append("]").append(lineBreak);
    result.append(entry).append(lineBreak);
    return result;
}

} // namespace tavo::profile
