#pragma once

#include "platform/gdi/mono_bitmap.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace tavo::gdi {

class Surface;

// A part of one row of a picture: either 32-bit pixels (0x00BBGGRR), or bits in the two
// colours of the surface: those of the one-bit picture it was made from, or of a tile of it
// that keeps one bit a pixel.
struct RowSpan {
    std::int32_t x = 0; // the first pixel, from the row's left
    std::int32_t w = 0;
    const std::uint32_t* pixels = nullptr; // the span's w pixels; null: bits
    // Without pixels, the span's bits laid out as a picture's row: pixel x in bit 7 - x % 8 of
    // bits[0], the next ones after it; null: all of them background.
    const std::uint8_t* bits = nullptr;
    // Whether the bits are the picture's own, as in the file it came from.
    bool ofPicture = false;
};

// A picture read a row at a time as spans, left to right, covering the row once. Bits are in
// colours back (0) and fore (1). So a surface that keeps to its one-bit picture's colours is
// written out from the bits, with no 32-bit copy of it.
struct RowSpans {
    std::int32_t width = 0;
    std::int32_t height = 0;
    const MonoBitmap* picture = nullptr;
    std::uint32_t back = 0;
    std::uint32_t fore = 0;
    // Whether the spans with pixels are known to have no colour but back and fore (a tiled
    // surface's spans with pixels always have another).
    bool backAndForeOnly = false;
    // Fills spans (cleared first) with row y's spans.
    std::function<void(std::int32_t y, std::vector<RowSpan>& spans)> row;
};

// A surface's rows, each one span of pixels.
RowSpans rowSpansOf(const Surface& surface);

} // namespace tavo::gdi
