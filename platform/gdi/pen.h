#pragma once

#include "platform/gdi/raster_op.h"

#include <cstdint>

namespace tavo::gdi {

enum class PenStyle : std::uint8_t { Solid, Dotted };

// How lines, box outlines and filled boxes are drawn: handed to each drawing call, as a
// painter takes its pen. Line width is always 1.
struct Pen {
    std::uint32_t colour = 0; // 0x00BBGGRR
    PenStyle style = PenStyle::Solid;
    RasterOp op = RasterOp::CopyPen;
    friend bool operator==(const Pen&, const Pen&) = default;
};

} // namespace tavo::gdi
