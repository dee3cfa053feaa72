/*
 * Tests a file name against a list of wildcard patterns separated by semicolons, such as "*.BID;
 * *.BMP", ignoring ASCII case. One matching pattern is enough.
 */
#include "ui/file/file_pattern.h"

namespace tavo {

namespace {

// Folds a to z alone, independent of locale; other bytes compare exactly.
char folded(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return text;
}

// Wildcard matching by backtracking to the last "*" only: linear in practice, never recursive.
bool matchesOne(std::string_view name, std::string_view pattern) {
    // Matches names without a dot too, such as "README", which the loop below would refuse.
    if (pattern == "*.*") {
        return true;
    }
    std::size_t n = 0;
    std::size_t p = 0;
    std::size_t starAt = std::string_view::npos;
    std::size_t resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            resumeAt = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || folded(pattern[p]) == folded(name[n]))) {
            ++p;
            ++n;
        } else if (starAt != std::string_view::npos) {
            // Lets the last "*" swallow one more character and retries. For "a.b.bid" against
            // "*.BID", the try at ".b." fails at "I", and a later one matches ".bid".
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

} // namespace

bool matchesFilePattern(std::string_view name, std::string_view pattern) {
    while (true) {
        const std::size_t split = pattern.find(';');
        const std::string_view one = trimmed(pattern.substr(0, split));
        // Empty pieces are skipped, so an empty pattern matches nothing.
        if (!one.empty() && matchesOne(name, one)) {
            return true;
        }
        if (split == std::string_view::npos) {
            return false;
        }
        pattern.remove_prefix(split + 1);
    }
}

} // namespace tavo
