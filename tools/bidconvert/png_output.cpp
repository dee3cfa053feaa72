#include "platform/picture/png_write.h"
#include "platform/posix/unique_fd.h"
#include "tools/bidconvert/formats.h"
#include "tools/bidconvert/metadata.h"

#include <cmath>
#include <vector>

namespace tavo::bidconvert {

namespace {

// On a typeset A4 page at 300 dpi level 1 takes a quarter of level 6's time for a file an
// eighth larger (127 against 111 KB).
constexpr int kCompressionLevel = 1;

} // namespace

bool writePng(Pages& pages, const PageStyle& style, const FileFacts& facts, int fd) {
    const BidLayout& layout = pages.layout(0);
    picture::PngFormat format;
    format.width = layout.width;
    format.height = layout.height;
    format.pixelsPerMetre = std::uint32_t(std::lround(style.dpi / 0.0254));
    const std::tm made = utcCalendar(facts.made);
    format.modified = {made.tm_year + 1900, made.tm_mon + 1, made.tm_mday,
                       made.tm_hour,        made.tm_min,     made.tm_sec};
    format.texts = {{"Software", kProducer}};
    // A grey PNG's 0 is black: black on white is the BID's rows inverted.
    const bool invert = style.blackOnWhite();
    if (!invert && !style.whiteOnBlack()) {
        format.palette = {style.back, style.fore};
    }
    picture::PngWriter png(
        format, kCompressionLevel,
        [fd](const std::uint8_t* data, std::size_t size) { return writeFully(fd, data, size); });
    std::vector<std::uint8_t> inverted(invert ? layout.rowBytes : 0);
    const bool read = pages.readRows(0, [&](const std::uint8_t* bits) {
        if (!invert) {
            return png.addRow(bits);
        }
        for (std::size_t i = 0; i < inverted.size(); ++i) {
            inverted[i] = std::uint8_t(~bits[i]);
        }
        return png.addRow(inverted.data());
    });
    return read && png.finish();
}

} // namespace tavo::bidconvert
