/*
 * Stores a tile as packed bits or as 32-bit pixels and converts between the two. A non-null m_wide
 * selects the 32-bit form; otherwise m_bits holds the rows, and the caller supplies the two
 * colours whenever bits become pixels or the reverse.
 */
#include "platform/gdi/tile_pixels.h"

#include "platform/gdi/expand.h"

#include <cstring>

namespace tavo::gdi {

TilePixels::TilePixels(std::int32_t width, std::int32_t height, std::int32_t offset)
    : m_width(width), m_height(height), m_offset(offset), m_words((offset + width + 63) / 64) {
    // Zero-filled, so a new tile is all background. Offset 3 and width 64 need 67 bits, hence two
    // words or 16 bytes a row.
    m_bits.resize(rowStart(height));
}

// The sizes are read before the move because m_wide is declared last.
TilePixels::TilePixels(Surface pixels)
    : m_width(pixels.width()), m_height(pixels.height()), m_wide(std::move(pixels)) {}

TilePixels TilePixels::fromPicture(const MonoBitmap* picture, IntRect rect) {
    TilePixels tile(rect.w, rect.h, rect.x & 7);
    if (!picture) {
        return tile;
    }
    // For x 21 and width 64 the offset is 5, and 9 bytes are copied from byte 2 of the picture
    // row. Neighbouring pixels' bits may come along at either end.
    const std::size_t bytes = std::size_t(tile.m_offset + rect.w + 7) / 8;
    for (std::int32_t y = 0; y < rect.h; ++y) {
        std::memcpy(tile.bits(y), picture->row(rect.y + y) + rect.x / 8, bytes);
    }
    return tile;
}

std::size_t TilePixels::bytes() const {
    return wide() ? std::size_t(m_width) * std::size_t(m_height) * sizeof(std::uint32_t)
                  : m_bits.size();
}

void TilePixels::read(IntRect part, std::uint32_t back, std::uint32_t fore, std::uint32_t* out,
                      std::size_t outStride) const {
    if (!wide()) {
        expandBits(m_bits.data(), std::size_t(m_words) * 8,
                   {m_offset + part.x, part.y, part.w, part.h}, back, fore, out, outStride);
        return;
    }
    for (std::int32_t y = 0; y < part.h; ++y) {
        std::memcpy(out + std::size_t(y) * outStride, m_wide.row(part.y + y) + part.x,
                    std::size_t(part.w) * sizeof(std::uint32_t));
    }
}

TilePixels TilePixels::widened(std::uint32_t back, std::uint32_t fore) const {
    Surface pixels(m_width, m_height);
    // Filled in one call, which relies on the rows of pixels lying m_width apart without gaps.
    read({0, 0, m_width, m_height}, back, fore, pixels.row(0), std::size_t(m_width));
    return TilePixels(std::move(pixels));
}

namespace {

// Whether every pixel is one of the two; written for the vectoriser.
bool onlyTwo(const std::uint32_t* pixels, std::int32_t count, std::uint32_t back,
             std::uint32_t fore) {
    std::uint32_t other = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        other |= std::uint32_t(pixels[i] != back) & std::uint32_t(pixels[i] != fore);
    }
    return other == 0;
}

} // namespace

std::optional<TilePixels> TilePixels::narrowed(std::int32_t x, std::uint32_t back,
                                               std::uint32_t fore) const {
    if (!wide()) {
        // A copy with its present offset; x is not used.
        return *this;
    }
    // All rows are checked before the bit tile is allocated.
    for (std::int32_t y = 0; y < m_height; ++y) {
        if (!onlyTwo(m_wide.row(y), m_width, back, fore)) {
            return std::nullopt;
        }
    }
    TilePixels tile(m_width, m_height, x & 7);
    for (std::int32_t y = 0; y < m_height; ++y) {
        const std::uint32_t* row = m_wide.row(y);
        std::uint8_t* bits = tile.bits(y);
        for (std::int32_t i = 0; i < m_width; ++i) {
            const std::int32_t p = tile.m_offset + i;
            // The leftmost pixel is the high bit: offset 5 and i 4 give p 9, so mask 0x40 in byte
            // 1. OR suffices as the bits start at zero, and they stay zero when both colours are
            // equal.
            bits[p >> 3] |=
                std::uint8_t(std::uint8_t(row[i] == fore && fore != back) << (7 - (p & 7)));
        }
    }
    return tile;
}

} // namespace tavo::gdi
