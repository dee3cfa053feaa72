#pragma once

#include "platform/gdi/row_spans.h"
#include "platform/picture/span_band.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavo::picture {

// The colours of a picture when there are at most 256 of them, in screen order (red low), in
// the order of their first appearance from the top row, except that the colours of preferred
// that occur come first in that order (a picture's background and foreground then keep
// palette entries 0 and 1). Empty when there are more than 256.
std::vector<std::uint32_t> spanColours(const gdi::RowSpans& rows,
                                       const std::vector<std::uint32_t>& preferred = {});

// The bits a pixel takes in the smallest palette image that holds every colour exactly: 1 for
// two colours or one, 4 up to 16, 8 up to 256, else 24 (three bytes a pixel, no palette).
int paletteBitsPerPixel(std::size_t colourCount);

// Which colour table a colour is: an open-addressing table four times as large as the largest
// palette, so that a lookup rarely probes twice.
class ColourIndex {
public:
    static constexpr std::size_t kMostColours = 256;
    ColourIndex();
    int find(std::uint32_t colour) const; // -1 when not there
    void add(std::uint32_t colour, int index);

private:
    static constexpr std::size_t kSlots = 4 * kMostColours;
    std::array<std::uint32_t, kSlots> m_keys;
    std::array<std::int16_t, kSlots> m_values{};
};

// Gives the rows of a picture in the layout image files keep them: palette indices packed
// with the leftmost pixel in the high bits, or three bytes a pixel. Spans of bits (the
// picture's, a one-bit tile's) are copied byte by byte where the palette and the span's start
// allow, so that a surface that keeps to its picture's colours costs little more than the
// picture's own bytes.
class RowEncoder {
public:
    enum class ByteOrder { BlueFirst, RedFirst }; // of a pixel of 24 bits

    RowEncoder(const gdi::RowSpans& rows, const std::vector<std::uint32_t>& preferred);

    // The palette in screen order; empty when there are more than 256 colours.
    const std::vector<std::uint32_t>& colours() const { return m_colours; }
    int bitsPerPixel() const { return m_bits; }
    // The bytes of a row without padding.
    std::size_t rowBytes() const;
    // Writes row y into out (rowBytes() bytes).
    void encode(std::int32_t y, std::uint8_t* out, ByteOrder order);

private:
    std::uint8_t indexOf(std::uint32_t colour);
    void encodePixels(const gdi::RowSpan& span, std::uint8_t* out, ByteOrder order);
    void encodeBits(const gdi::RowSpan& span, std::uint8_t* out, ByteOrder order);

    // Packs the spans with pixels of the band that holds row y, unless it holds them already.
    void packBand(std::int32_t y);
    // Row y of two colours at most, each span's bytes put straight into out.
    void encodeTwoColours(std::int32_t y, std::uint8_t* out);

    const gdi::RowSpans& m_rows;
    std::vector<std::uint32_t> m_colours;
    int m_bits = 24;
    ColourIndex m_index;
    std::uint32_t m_lastColour;
    std::uint8_t m_lastIndex = 0;
    std::vector<gdi::RowSpan> m_spans;
    // Two colours at most: the rows are read a band at a time, and the spans with pixels of
    // the band held are packed at their places in rows of rowBytes().
    SpanBand m_band;
    std::vector<std::uint8_t> m_bandBits;
};

} // namespace tavo::picture
