#pragma once

#include "platform/gdi/surface.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tavo::gdi {

namespace detail {
template <typename Area> class ScanLineWalk;
} // namespace detail

// The area a flood fill covers on a surface cut into square tiles, worked out before anything
// is painted: the 4-connected area of fillable pixels around a start, walked by scan lines as
// Surface::floodFill walks it (detail/scan_line_walk.h). It keeps two bits a pixel (fillable
// and not yet covered; covered) only for the tiles it looks at, each made when the walk first
// reads it, so a small area on a large surface needs little more than its own tiles' bits.
class FillArea {
public:
    // Writes the bits of the pixels of row y (inside the tile) of the tile at column, row that
    // the fill may cover, in the order of detail/bit_row.h; bits right of the tile are zero.
    using FillableRow = std::function<void(std::int32_t column, std::int32_t row, std::int32_t y,
                                           std::uint64_t* words)>;

    FillArea(std::int32_t width, std::int32_t height, std::int32_t tileSize, FillableRow fillable);

    // Covers the area around start, a fillable pixel inside the surface. May throw
    // std::bad_alloc, with the area then incomplete.
    void cover(IntPoint start);

    // The rectangle of the pixels covered.
    IntRect bounds() const { return m_bounds; }
    // The tiles holding a covered pixel, by row and then column.
    std::vector<IntPoint> coveredTiles() const;
    // The covered bits of row y (inside the tile) of a tile coveredTiles gives.
    const std::uint64_t* coveredRow(IntPoint tile, std::int32_t y) const;
    // The words a row of bits takes.
    std::int32_t wordsPerRow() const { return m_wordsPerRow; }

private:
    template <typename> friend class detail::ScanLineWalk;

    struct TileBits {
        std::vector<std::uint64_t> open; // fillable and not yet covered
        std::vector<std::uint64_t> covered;
        bool anyCovered = false;
    };

    TileBits& bitsOf(std::int32_t column, std::int32_t row);
    // The walk's view of the pixels (see detail/scan_line_walk.h).
    std::int32_t find(std::int32_t y, std::int32_t x, std::int32_t end, bool wanted);
    std::int32_t findClosedLeft(std::int32_t y, std::int32_t x, std::int32_t begin);
    void coverRun(std::int32_t y, std::int32_t x1, std::int32_t x2);

    std::int32_t m_width;
    std::int32_t m_height;
    std::int32_t m_tileSize;
    std::int32_t m_columns;
    std::int32_t m_wordsPerRow;
    FillableRow m_fillable;
    std::vector<std::unique_ptr<TileBits>> m_tiles; // by row and then column; null: not read
    IntRect m_bounds;
};

} // namespace tavo::gdi
