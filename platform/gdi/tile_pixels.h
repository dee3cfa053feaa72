#pragma once

#include "platform/gdi/mono_bitmap.h"
#include "platform/gdi/surface.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tavo::gdi {

// The pixels of one tile of a TiledSurface, in one of two forms: one bit a pixel while they
// hold no colour but the surface's two (1 the foreground colour), or 32-bit pixels while a
// drawing has given one of them another colour. The bits of a row begin at bit offset() of its
// first byte, where the tile's first pixel lies in a byte of a picture row, so that a row of
// the tile and the picture's row line up byte for byte; rows are whole 64-bit words long
// (detail/byte_bits.h), and bits outside the tile are never read as pixels.
class TilePixels {
public:
    // The part rect of picture (inside it) as bits; a null picture gives all background.
    // May throw std::bad_alloc, as every function here that makes pixels.
    static TilePixels fromPicture(const MonoBitmap* picture, IntRect rect);
    explicit TilePixels(Surface pixels);

    std::int32_t width() const { return m_width; }
    std::int32_t height() const { return m_height; }
    bool wide() const { return !m_wide.isNull(); }

    // One bit a pixel.
    std::int32_t offset() const { return m_offset; }
    std::int32_t words() const { return m_words; }
    const std::uint8_t* bits(std::int32_t y) const { return m_bits.data() + rowStart(y); }
    std::uint8_t* bits(std::int32_t y) { return m_bits.data() + rowStart(y); }

    // 32-bit.
    const Surface& pixels() const { return m_wide; }
    Surface& pixels() { return m_wide; }

    // The memory the pixels take.
    std::size_t bytes() const;
    // The pixels of part (in tile pixels) into out, rows outStride pixels apart; bits in the
    // colours back and fore.
    void read(IntRect part, std::uint32_t back, std::uint32_t fore, std::uint32_t* out,
              std::size_t outStride) const;
    // The same pixels 32 bits a pixel.
    TilePixels widened(std::uint32_t back, std::uint32_t fore) const;
    // The same pixels one bit a pixel for a tile at x in its surface, when they are all back
    // or fore; none otherwise.
    std::optional<TilePixels> narrowed(std::int32_t x, std::uint32_t back,
                                       std::uint32_t fore) const;

private:
    TilePixels(std::int32_t width, std::int32_t height, std::int32_t offset);
    std::size_t rowStart(std::int32_t y) const { return std::size_t(y) * std::size_t(m_words) * 8; }

    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::int32_t m_offset = 0;
    std::int32_t m_words = 0;
    std::vector<std::uint8_t> m_bits;
    Surface m_wide;
};

} // namespace tavo::gdi
