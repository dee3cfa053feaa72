#pragma once

#include "platform/gdi/mono_bitmap.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace tavo::gdi {

class Surface;

// A part of one row of a picture: either 32-bit pixels (0x00BBGGRR), or pixels still in the
// one-bit picture the surface was made from, in its two colours.
struct RowSpan {
    std::int32_t x = 0; // the first pixel, from the row's left
    std::int32_t w = 0;
    const std::uint32_t* pixels = nullptr; // the span's w pixels; null: read from the picture
};

// A picture read a row at a time as spans, left to right, covering the row once. Spans
// without pixels are the pixels of picture in colours back and fore (when there is no
// picture, all of them back). So a surface that is mostly its one-bit picture is written out
// from the bits, with no 32-bit copy of it.
struct RowSpans {
    std::int32_t width = 0;
    std::int32_t height = 0;
    const MonoBitmap* picture = nullptr;
    std::uint32_t back = 0;
    std::uint32_t fore = 0;
    // Whether the spans with pixels are known to have no colour but back and fore.
    bool backAndForeOnly = false;
    // Fills spans (cleared first) with row y's spans.
    std::function<void(std::int32_t y, std::vector<RowSpan>& spans)> row;
};

// A surface's rows, each one span of pixels.
RowSpans rowSpansOf(const Surface& surface);

} // namespace tavo::gdi
