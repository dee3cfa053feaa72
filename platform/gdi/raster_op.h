#pragma once

#include <cstdint>

namespace tavo::gdi {

// The pen raster operations of the drawing surface, numbered as the platform's R2_ codes.
// Colours are 0x00BBGGRR; every result keeps the top byte 0.
enum class RasterOp : std::int32_t {
    Not = 6,        // R2_NOT: the inverse of the pixel; the pen colour plays no part
    XorPen = 7,     // R2_XORPEN: pen XOR pixel
    NotXorPen = 10, // R2_NOTXORPEN: the inverse of pen XOR pixel
    CopyPen = 13,   // R2_COPYPEN: the pen colour
};

inline constexpr std::uint32_t kColourMask = 0x00FFFFFFu;

constexpr std::uint32_t applyRasterOp(RasterOp op, std::uint32_t pen, std::uint32_t pixel) {
    switch (op) {
    case RasterOp::Not:
        return ~pixel & kColourMask;
    case RasterOp::XorPen:
        return (pen ^ pixel) & kColourMask;
    case RasterOp::NotXorPen:
        return ~(pen ^ pixel) & kColourMask;
    case RasterOp::CopyPen:
        return pen & kColourMask;
    }
    return pixel;
}

// Whether drawing the same shape twice with op gives back every pixel as it was.
constexpr bool undoesItself(RasterOp op) {
    return op != RasterOp::CopyPen;
}

} // namespace tavo::gdi
