/*
 * Turns the first bytes of a BID file into the stored layout of its picture, or refuses them.
 * readBidHeader() cuts out the first line, checks its signature, reads two numbers from it and
 * passes them to layoutFor(), which works out the row, image and file sizes. A refusal at any step
 * comes back as an empty optional, and no state is kept between calls.
 */
#include "core/bid_header.h"

#include "platform/picture/bmp_layout.h"

#include <cmath>
#include <limits>
#include <string>

namespace tavo {

namespace {

bool isSkipped(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::optional<std::int32_t> headerNumber(std::string_view text) {
    std::string kept;
    for (char c : text) {
        if (!isSkipped(c)) {
            kept += c;
        }
    }
    std::size_t i = 0;
    bool negative = false;
    if (i < kept.size() && (kept[i] == '+' || kept[i] == '-')) {
        negative = kept[i] == '-';
        ++i;
    }
    double value = 0;
    bool anyDigit = false;
    for (; i < kept.size() && isDigit(kept[i]); ++i) {
        value = value * 10 + (kept[i] - '0');
        anyDigit = true;
    }
    if (i < kept.size() && kept[i] == '.') {
        double scale = 0.1;
        for (++i; i < kept.size() && isDigit(kept[i]); ++i) {
            value += (kept[i] - '0') * scale;
            scale /= 10;
            anyDigit = true;
        }
    }
    // Text without digits counts as 0, which layoutFor() then refuses as a size.
    if (!anyDigit) {
        return 0;
    }
    // The default floating-point rounding mode rounds halves to the even neighbour.
    const double rounded = std::nearbyint(negative ? -value : value);
    // Checked while still a double, because converting a value outside the 32-bit range is
    // undefined.
    if (rounded < std::numeric_limits<std::int32_t>::min() ||
        rounded > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(rounded);
}

std::string_view firstLine(std::string_view headerBytes) {
    return headerBytes.substr(0, headerBytes.find('\r'));
}

// Five characters of width and four of height come before the 15 of the signature, hence 9 and 24.
// The length check also keeps the fixed offsets in readBidHeader() inside the line.
bool hasBidSignature(std::string_view line) {
    return line.size() >= 24 && line.substr(9, kBidSignature.size()) == kBidSignature;
}

std::optional<BidLayout> layoutFor(std::int32_t width, std::int32_t height) {
    if (width <= 0 || height <= 0) {
        return std::nullopt;
    }
    // 64 bits keep the rounding and the products below from overflowing before they are checked.
    // For 641 x 480 the width becomes 648, a row 81 bytes plus 3 of fill, and the image 84 * 480 =
    // 40320 bytes.
    std::int64_t w = width;
    if (w % 8 != 0) {
        w += 8 - w % 8;
    }
    const std::int64_t rowBytes = w / 8;
    const std::int64_t fill = rowBytes % 4 == 0 ? 0 : 4 - rowBytes % 4;
    const std::int64_t padded = rowBytes + fill;
    const std::int64_t imageSize = padded * height;
    const std::int64_t fileSize = std::int64_t(picture::kMonoBmpHeaderSize) + imageSize;
    if (w > std::numeric_limits<std::int32_t>::max() ||
        fileSize > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    BidLayout layout;
    layout.width = static_cast<std::int32_t>(w);
    layout.height = height;
    layout.rowBytes = static_cast<std::uint32_t>(rowBytes);
    layout.fillBytes = static_cast<std::uint32_t>(fill);
    layout.paddedRow = static_cast<std::uint32_t>(padded);
    layout.imageSize = static_cast<std::uint32_t>(imageSize);
    layout.fileSize = static_cast<std::uint32_t>(fileSize);
    return layout;
}

std::optional<BidLayout> readBidHeader(std::string_view headerBytes) {
    const std::string_view line = firstLine(headerBytes);
    if (!hasBidSignature(line)) {
        return std::nullopt;
    }
    const auto width = headerNumber(line.substr(0, 5));
    // No end is needed: " 480 Bit Image Data" without its blanks is "480BitImageData", and reading
    // stops at the B.
    const auto height = headerNumber(line.substr(5));
    if (!width || !height) {
        return std::nullopt;
    }
    return layoutFor(*width, *height);
}

} // namespace tavo
