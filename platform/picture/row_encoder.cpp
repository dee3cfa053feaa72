#include "platform/picture/row_encoder.h"

#include "platform/picture/bit_pack.h"
#include "platform/picture/span_band.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace tavo::picture {

namespace {

constexpr std::uint32_t kNoColour = 0xFFFFFFFFu; // pixels keep their top byte 0

bool pictureBit(const std::uint8_t* row, std::int32_t x) {
    return (row[x >> 3] >> (7 - (x & 7))) & 1;
}

// Whether a pixel of [x, x + w) of a one-bit row is value, 64 pixels at a time where it can.
bool anyPixel(const std::uint8_t* row, std::int32_t x, std::int32_t w, bool value) {
    const std::int32_t end = x + w;
    for (; x < end && (x & 7) != 0; ++x) {
        if (pictureBit(row, x) == value) {
            return true;
        }
    }
    const std::uint64_t flip = value ? 0 : ~std::uint64_t(0);
    for (; x + 64 <= end; x += 64) {
        std::uint64_t bits;
        std::memcpy(&bits, row + (x >> 3), sizeof bits);
        if ((bits ^ flip) != 0) {
            return true;
        }
    }
    for (; x < end; ++x) {
        if (pictureBit(row, x) == value) {
            return true;
        }
    }
    return false;
}

// The colours in order of appearance, up to the most a palette holds.
class ColourList {
public:
    // False once there are more colours than a palette holds.
    bool add(std::uint32_t colour) {
        if (colour == m_last || m_index.find(colour) >= 0) {
            m_last = colour;
            return true;
        }
        if (m_found.size() == ColourIndex::kMostColours) {
            return false;
        }
        m_index.add(colour, int(m_found.size()));
        m_found.push_back(colour);
        m_last = colour;
        return true;
    }
    bool has(std::uint32_t colour) const { return m_index.find(colour) >= 0; }
    const std::vector<std::uint32_t>& found() const { return m_found; }

private:
    ColourIndex m_index;
    std::vector<std::uint32_t> m_found;
    std::uint32_t m_last = kNoColour;
};

// Adds the colours of a span of bits: the colour of its first pixel first.
bool addBitColours(const gdi::RowSpans& rows, const gdi::RowSpan& span, ColourList& list) {
    if (!span.bits) {
        return list.add(rows.back);
    }
    if (list.has(rows.back) && list.has(rows.fore)) {
        return true;
    }
    const std::int32_t x = span.x & 7;
    const bool first = pictureBit(span.bits, x);
    if (!list.add(first ? rows.fore : rows.back)) {
        return false;
    }
    const std::uint32_t other = first ? rows.back : rows.fore;
    return list.has(other) || !anyPixel(span.bits, x, span.w, !first) || list.add(other);
}

// Adds the colours of a span of pixels; runs of one colour are the rule, and are passed over
// eight pixels at a time.
bool addPixelColours(const gdi::RowSpan& span, ColourList& list) {
    std::int32_t x = 0;
    std::uint32_t last = span.w > 0 ? span.pixels[0] : 0;
    if (span.w > 0 && !list.add(last)) {
        return false;
    }
    while (x < span.w) {
        if (x + 8 <= span.w) {
            const std::uint32_t* p = span.pixels + x;
            std::uint32_t differ = 0;
            for (int k = 0; k < 8; ++k) {
                differ |= p[k] ^ last;
            }
            if (differ == 0) {
                x += 8;
                continue;
            }
        }
        const std::int32_t end = std::min(span.w, x + 8);
        for (; x < end; ++x) {
            if (span.pixels[x] != last) {
                last = span.pixels[x];
                if (!list.add(last)) {
                    return false;
                }
            }
        }
    }
    return true;
}

// Which of two colours a stretch of a picture's pixels has, when it has no other.
class TwoColours {
public:
    TwoColours(std::uint32_t first, std::uint32_t second) : m_first(first), m_second(second) {}

    // False when the colour is neither.
    bool note(std::uint32_t colour) {
        m_seenFirst = m_seenFirst || colour == m_first;
        m_seenSecond = m_seenSecond || colour == m_second;
        return holds(colour);
    }
    bool holds(std::uint32_t colour) const { return colour == m_first || colour == m_second; }
    bool seen(std::uint32_t colour) const {
        return (colour == m_first && m_seenFirst) || (colour == m_second && m_seenSecond);
    }
    // False when a pixel has neither colour. Written for the vectoriser: no branch per pixel.
    bool notePixels(const std::uint32_t* pixels, std::int32_t count) {
        std::uint32_t first = 0, second = 0, other = 0;
        for (std::int32_t i = 0; i < count; ++i) {
            const std::uint32_t isFirst = pixels[i] == m_first;
            const std::uint32_t isSecond = pixels[i] == m_second;
            first |= isFirst;
            second |= isSecond;
            other |= (isFirst | isSecond) ^ 1u;
        }
        m_seenFirst = m_seenFirst || first != 0;
        m_seenSecond = m_seenSecond || second != 0;
        return other == 0;
    }
    // Those of the two that were seen, in their order.
    std::vector<std::uint32_t> found() const {
        std::vector<std::uint32_t> colours;
        if (m_seenFirst) {
            colours.push_back(m_first);
        }
        if (m_seenSecond && m_second != m_first) {
            colours.push_back(m_second);
        }
        return colours;
    }

private:
    std::uint32_t m_first, m_second;
    bool m_seenFirst = false, m_seenSecond = false;
};

// Notes the colours of a span of bits; false when one that occurs is neither.
bool noteBitColours(const gdi::RowSpans& rows, const gdi::RowSpan& span, TwoColours& colours) {
    if (!span.bits) {
        return colours.note(rows.back);
    }
    for (const bool foreground : {false, true}) {
        const std::uint32_t colour = foreground ? rows.fore : rows.back;
        if (!colours.seen(colour) && anyPixel(span.bits, span.x & 7, span.w, foreground) &&
            !colours.note(colour)) {
            return false;
        }
    }
    return true;
}

// The colours when every pixel has one of the first two preferred, the rule for a picture
// drawn on in its own colours: then the order of appearance does not count. The picture's
// spans are read first; the spans with pixels then a band at a time (see SpanBand), and not
// at all once both colours were seen in a surface known to have no other. Empty when a pixel
// has another colour.
std::optional<std::vector<std::uint32_t>>
preferredColoursOnly(const gdi::RowSpans& rows, const std::vector<std::uint32_t>& preferred) {
    if (preferred.empty()) {
        return std::nullopt;
    }
    TwoColours colours(preferred[0], preferred.size() > 1 ? preferred[1] : preferred[0]);
    std::vector<gdi::RowSpan> spans;
    for (std::int32_t y = 0; y < rows.height; ++y) {
        rows.row(y, spans);
        for (const gdi::RowSpan& span : spans) {
            if (!span.pixels && !noteBitColours(rows, span, colours)) {
                return std::nullopt;
            }
        }
    }
    const bool noOther =
        rows.backAndForeOnly && colours.holds(rows.back) && colours.holds(rows.fore);
    SpanBand band(rows);
    for (std::int32_t top = 0; top < rows.height; top += SpanBand::kRows) {
        if (noOther && colours.seen(rows.back) && colours.seen(rows.fore)) {
            break;
        }
        band.hold(top);
        bool other = false;
        band.forPixelSpans([&](std::int32_t, const gdi::RowSpan& span) {
            other = other || !colours.notePixels(span.pixels, span.w);
        });
        if (other) {
            return std::nullopt;
        }
    }
    return colours.found();
}

} // namespace

ColourIndex::ColourIndex() {
    m_keys.fill(kNoColour);
}

int ColourIndex::find(std::uint32_t colour) const {
    for (std::size_t at = (colour * 2654435761u >> 22) % kSlots;; at = (at + 1) % kSlots) {
        if (m_keys[at] == colour) {
            return m_values[at];
        }
        if (m_keys[at] == kNoColour) {
            return -1;
        }
    }
}

void ColourIndex::add(std::uint32_t colour, int index) {
    std::size_t at = (colour * 2654435761u >> 22) % kSlots;
    while (m_keys[at] != kNoColour) {
        at = (at + 1) % kSlots;
    }
    m_keys[at] = colour;
    m_values[at] = static_cast<std::int16_t>(index);
}

std::vector<std::uint32_t> spanColours(const gdi::RowSpans& rows,
                                       const std::vector<std::uint32_t>& preferred) {
    if (auto colours = preferredColoursOnly(rows, preferred)) {
        return *colours;
    }
    ColourList list;
    std::vector<gdi::RowSpan> spans;
    for (std::int32_t y = 0; y < rows.height; ++y) {
        rows.row(y, spans);
        for (const gdi::RowSpan& span : spans) {
            if (!span.pixels) {
                if (!addBitColours(rows, span, list)) {
                    return {};
                }
                continue;
            }
            if (!addPixelColours(span, list)) {
                return {};
            }
        }
    }
    const std::vector<std::uint32_t>& found = list.found();
    std::vector<std::uint32_t> ordered;
    for (std::uint32_t colour : preferred) {
        if (list.has(colour) &&
            std::find(ordered.begin(), ordered.end(), colour) == ordered.end()) {
            ordered.push_back(colour);
        }
    }
    for (std::uint32_t colour : found) {
        if (std::find(ordered.begin(), ordered.end(), colour) == ordered.end()) {
            ordered.push_back(colour);
        }
    }
    return ordered;
}

int paletteBitsPerPixel(std::size_t colourCount) {
    if (colourCount == 0 || colourCount > ColourIndex::kMostColours) {
        return 24;
    }
    return colourCount <= 2 ? 1 : colourCount <= 16 ? 4 : 8;
}

RowEncoder::RowEncoder(const gdi::RowSpans& rows, const std::vector<std::uint32_t>& preferred)
    : m_rows(rows), m_colours(spanColours(rows, preferred)),
      m_bits(paletteBitsPerPixel(m_colours.size())), m_lastColour(kNoColour), m_band(rows) {
    for (std::size_t i = 0; i < m_colours.size(); ++i) {
        m_index.add(m_colours[i], int(i));
    }
}

std::size_t RowEncoder::rowBytes() const {
    return (std::size_t(std::max(m_rows.width, 0)) * std::size_t(m_bits) + 7) / 8;
}

std::uint8_t RowEncoder::indexOf(std::uint32_t colour) {
    if (colour != m_lastColour) {
        m_lastColour = colour;
        m_lastIndex = static_cast<std::uint8_t>(std::max(0, m_index.find(colour)));
    }
    return m_lastIndex;
}

namespace {

void putIndex(std::uint8_t* out, std::int32_t x, int bits, std::uint8_t index) {
    switch (bits) {
    case 1:
        out[x >> 3] |= static_cast<std::uint8_t>(index << (7 - (x & 7)));
        break;
    case 4:
        out[x >> 1] |= static_cast<std::uint8_t>(index << ((x & 1) ? 0 : 4));
        break;
    default:
        out[x] = index;
        break;
    }
}

void putColour(std::uint8_t* out, std::int32_t x, std::uint32_t pixel,
               RowEncoder::ByteOrder order) {
    const auto red = static_cast<std::uint8_t>(pixel);
    const auto blue = static_cast<std::uint8_t>(pixel >> 16);
    const bool blueFirst = order == RowEncoder::ByteOrder::BlueFirst;
    out[3 * x] = blueFirst ? blue : red;
    out[3 * x + 1] = static_cast<std::uint8_t>(pixel >> 8);
    out[3 * x + 2] = blueFirst ? red : blue;
}

} // namespace

void RowEncoder::encodePixels(const gdi::RowSpan& span, std::uint8_t* out, ByteOrder order) {
    for (std::int32_t i = 0; i < span.w; ++i) {
        if (m_bits == 24) {
            putColour(out, span.x + i, span.pixels[i], order);
        } else {
            putIndex(out, span.x + i, m_bits, indexOf(span.pixels[i]));
        }
    }
}

void RowEncoder::encodeBits(const gdi::RowSpan& span, std::uint8_t* out, ByteOrder order) {
    const std::uint8_t back = indexOf(m_rows.back);
    const std::uint8_t fore = indexOf(m_rows.fore);
    for (std::int32_t x = span.x; x < span.x + span.w; ++x) {
        const bool foreground = span.bits && pictureBit(span.bits, (span.x & 7) + x - span.x);
        if (m_bits == 24) {
            putColour(out, x, foreground ? m_rows.fore : m_rows.back, order);
        } else {
            putIndex(out, x, m_bits, foreground ? fore : back);
        }
    }
}

void RowEncoder::packBand(std::int32_t y) {
    if (!m_band.hold(y)) {
        return;
    }
    const std::size_t bytes = rowBytes();
    m_bandBits.resize(std::size_t(SpanBand::kRows) * bytes);
    const std::uint32_t second = m_colours.size() == 2 ? m_colours[1] : kNoColour;
    m_band.forPixelSpans([&](std::int32_t row, const gdi::RowSpan& span) {
        packPixels(span.pixels, span.x, span.w, second,
                   m_bandBits.data() + std::size_t(row - m_band.top()) * bytes);
    });
}

void RowEncoder::encodeTwoColours(std::int32_t y, std::uint8_t* out) {
    packBand(y);
    const std::uint8_t* packed = m_bandBits.data() + std::size_t(y - m_band.top()) * rowBytes();
    const std::uint8_t back = indexOf(m_rows.back);
    // A foreground colour not in the palette has no pixel; one of the same entry as the
    // background leaves the spans of bits all that entry.
    const bool bitsCount = !(indexOf(m_rows.fore) == back && m_index.find(m_rows.fore) >= 0);
    const auto backBits = static_cast<std::uint8_t>(back != 0 ? 0xFF : 0);
    for (const gdi::RowSpan& span : m_band.row(y)) {
        if (span.pixels) {
            putBits(packed + (span.x >> 3), 0, span.x, span.w, out);
        } else {
            putBits(bitsCount ? span.bits : nullptr, backBits, span.x, span.w, out);
        }
    }
}

void RowEncoder::encode(std::int32_t y, std::uint8_t* out, ByteOrder order) {
    if (m_bits == 1) {
        encodeTwoColours(y, out);
        return;
    }
    std::fill(out, out + rowBytes(), std::uint8_t(0));
    m_rows.row(y, m_spans);
    for (const gdi::RowSpan& span : m_spans) {
        if (span.pixels) {
            encodePixels(span, out, order);
        } else {
            encodeBits(span, out, order);
        }
    }
}

} // namespace tavo::picture
