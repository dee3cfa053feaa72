#pragma once

#include "platform/gdi/detail/byte_bits.h"
#include "platform/gdi/surface.h"
#include "platform/gdi/tile_pixels.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace tavo::gdi::detail {

// The targets of detail/shape_paint.h: 32-bit pixels, and the bits of a one-bit tile.

class PixelTarget {
public:
    PixelTarget(Surface& surface, const Pen& pen)
        : m_surface(surface), m_op(pen.op), m_pen(pen.colour & kColourMask) {}

    std::int32_t width() const { return m_surface.width(); }
    std::int32_t height() const { return m_surface.height(); }

    void pixel(std::int32_t x, std::int32_t y) {
        std::uint32_t& p = m_surface.row(y)[x];
        p = applyRasterOp(m_op, m_pen, p);
    }

    void run(std::int32_t y, std::int32_t x0, std::int32_t x1) {
        std::uint32_t* p = m_surface.row(y) + x0;
        const std::size_t n = std::size_t(x1 - x0 + 1);
        // One loop per operation, so that each is a plain vector loop.
        switch (m_op) {
        case RasterOp::Not:
            for (std::size_t i = 0; i < n; ++i) {
                p[i] = ~p[i] & kColourMask;
            }
            break;
        case RasterOp::XorPen:
            for (std::size_t i = 0; i < n; ++i) {
                p[i] = (p[i] ^ m_pen) & kColourMask;
            }
            break;
        case RasterOp::NotXorPen:
            for (std::size_t i = 0; i < n; ++i) {
                p[i] = ~(p[i] ^ m_pen) & kColourMask;
            }
            break;
        case RasterOp::CopyPen:
            std::fill(p, p + n, m_pen);
            break;
        }
    }

private:
    Surface& m_surface;
    RasterOp m_op;
    std::uint32_t m_pen;
};

// What a pen does to a pixel of one of two colours back (bit 0) and fore (bit 1), when it
// turns each of them into one of them.
enum class BitOp : std::uint8_t { Clear, Set, Keep, Flip };

class BitTarget {
public:
    BitTarget(TilePixels& tile, BitOp op) : m_tile(tile), m_op(op) {}

    std::int32_t width() const { return m_tile.width(); }
    std::int32_t height() const { return m_tile.height(); }

    void pixel(std::int32_t x, std::int32_t y) { run(y, x, x); }

    void run(std::int32_t y, std::int32_t x0, std::int32_t x1) {
        std::uint8_t* row = m_tile.bits(y);
        const std::int32_t offset = m_tile.offset();
        switch (m_op) {
        case BitOp::Clear:
        case BitOp::Set:
            setRowBits(row, offset + x0, offset + x1, m_op == BitOp::Set);
            break;
        case BitOp::Flip:
            flipRowBits(row, offset + x0, offset + x1);
            break;
        case BitOp::Keep:
            break;
        }
    }

private:
    TilePixels& m_tile;
    BitOp m_op;
};

} // namespace tavo::gdi::detail
