/*
 * Makes the text an output file carries about itself: its dates, title, XMP packet and id. The
 * moment comes from creationTime, and the date functions and the packet are then given that one
 * number of seconds. Each date goes through utcCalendar and one shared formatter, so the different
 * spellings state the same UTC second. Apart from creationTime, which reads the environment or the
 * clock, the results depend on the arguments alone, so equal inputs give equal text.
 */
#include "tools/bidconvert/metadata.h"

#include "tools/bidconvert/utf8.h"
#include "tools/cli/command_line.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace tavo::bidconvert {

namespace {

// 9999-12-31T23:59:59Z, the last second whose year fits the four digits the date formats have.
constexpr std::int64_t kEndOfYear9999 = 253402300799;

// The format must take six ints, in the order year to second. tm_year counts from 1900 and tm_mon
// from 0, hence the additions.
std::string formatted(std::int64_t seconds, const char* format) {
    const std::tm t = utcCalendar(seconds);
    char text[80]; // room for six ints of any value, so no format can be cut short
    std::snprintf(text, sizeof text, format, t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                  t.tm_min, t.tm_sec);
    return text;
}

// Text for XML: its markup characters escaped, and what XML 1.0 cannot hold (control
// characters, bytes that are not UTF-8) as U+FFFD.
std::string xmlText(std::string_view text) {
    std::string xml;
    // Quotes are left as they are, so the result suits an element's content but not an attribute's
    // value.
    forEachCodePoint(text, [&xml](char32_t c) {
        if (c == '&') {
            xml += "&amp;";
        } else if (c == '<') {
            xml += "&lt;";
        } else if (c == '>') {
            xml += "&gt;";
        } else {
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
                c = 0xFFFD;
            }
            appendUtf8(xml, c);
        }
    });
    return xml;
}

std::uint64_t fnv1a(std::string_view text, std::uint64_t hash) {
    for (const char c : text) {
        // Without the cast, a byte above 0x7F would be sign-extended where char is signed, and the
        // id would differ between platforms.
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
    }
    return hash;
}

} // namespace

// Empty only when the variable is set but unusable; when it is unset, the clock serves.
std::optional<std::int64_t> creationTime() {
    const char* given = std::getenv("SOURCE_DATE_EPOCH");
    if (!given) {
        return std::int64_t(std::time(nullptr));
    }
    const std::string_view text = given;
    std::int64_t seconds = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // The whole text must be the number: "12x" stops short of the end, "-5" parses but is below 0,
    // and too many digits give an error.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || seconds < 0 ||
        seconds > kEndOfYear9999) {
        return std::nullopt;
    }
    return seconds;
}

std::tm utcCalendar(std::int64_t seconds) {
    const std::time_t time = std::time_t(seconds);
    std::tm calendar{};
    ::gmtime_r(&time, &calendar);
    return calendar;
}

std::string compactDate(std::int64_t seconds) {
    return formatted(seconds, "%04d%02d%02d%02d%02d%02d");
}

std::string isoDate(std::int64_t seconds) {
    return formatted(seconds, "%04d-%02d-%02dT%02d:%02d:%02dZ");
}

std::string tiffDate(std::int64_t seconds) {
    return formatted(seconds, "%04d:%02d:%02d %02d:%02d:%02d");
}

std::string titleOf(const std::string& name) {
    if (name == cli::kStandardStream) {
        return {};
    }
    // Without a slash rfind gives npos, and npos + 1 is 0: the whole name. "scans/a.1.bid" gives
    // "a.1", while ".bid" stays whole.
    const std::string base = name.substr(name.rfind('/') + 1);
    const auto dot = base.rfind('.');
    return dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
}

std::string xmpPacket(const FileFacts& facts, std::string_view format) {
    const std::string date = isoDate(facts.made);
    std::string title;
    if (!facts.title.empty()) {
        title = "   <dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" + xmlText(facts.title) +
                "</rdf:li></rdf:Alt></dc:title>\n";
    }
    return "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
           " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
           "  <rdf:Description rdf:about=\"\"\n"
           "    xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
           "    xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"\n"
           "    xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n"
           "   <dc:format>" +
           std::string(format) + "</dc:format>\n" + title + "   <xmp:CreateDate>" + date +
           "</xmp:CreateDate>\n   <xmp:ModifyDate>" + date +
           "</xmp:ModifyDate>\n   <xmp:MetadataDate>" + date +
           "</xmp:MetadataDate>\n   <xmp:CreatorTool>" + kProducer +
           "</xmp:CreatorTool>\n   <pdf:Producer>" + kProducer +
           "</pdf:Producer>\n  </rdf:Description>\n </rdf:RDF>\n</x:xmpmeta>\n"
           "<?xpacket end=\"r\"?>";
}

// No pixels enter the id, only the title, time, style and the pages' names and sizes in order. Two
// start values give the two halves.
std::string fileId(const Pages& pages, const PageStyle& style, const FileFacts& facts) {
    std::string description = facts.title + '\n' + std::to_string(facts.made) + ' ' +
                              std::to_string(style.dpi) + ' ' + std::to_string(style.back) + ' ' +
                              std::to_string(style.fore) + '\n';
    for (std::size_t page = 0; page < pages.size(); ++page) {
        // The separators keep neighbouring numbers apart: 12 by 3 and 1 by 23 must not read alike.
        description += pages.name(page) + '\n' + std::to_string(pages.layout(page).width) + ' ' +
                       std::to_string(pages.layout(page).height) + '\n';
    }
    char id[40];
    std::snprintf(id, sizeof id, "%016llx%016llx",
                  static_cast<unsigned long long>(fnv1a(description, 0xcbf29ce484222325ULL)),
                  static_cast<unsigned long long>(fnv1a(description, 0x84222325cbf29ce4ULL)));
    return id;
}

} // namespace tavo::bidconvert
