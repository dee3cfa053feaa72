/*
 * Answers the queries of the scan-line walk from bit masks cut into tiles, so that the extent of a
 * fill is known before a pixel changes. cover starts the walk, which calls back into find,
 * findClosedLeft and coverRun; these split a run at tile edges and reach each tile through bitsOf.
 * The results are read after cover returns.
 */
#include "platform/gdi/fill_area.h"

#include "platform/gdi/detail/bit_row.h"
#include "platform/gdi/detail/scan_line_walk.h"

#include <algorithm>

namespace tavo::gdi {

FillArea::FillArea(std::int32_t width, std::int32_t height, std::int32_t tileSize,
                   FillableRow fillable)
    : m_width(width), m_height(height), m_tileSize(tileSize),
      m_columns((width + tileSize - 1) / tileSize), m_wordsPerRow((tileSize + 63) / 64),
      m_fillable(std::move(fillable)) {
    // Rows round up as the columns do, so a partial tile at an edge has its own entry: width 100
    // with tiles of 64 gives 2 columns.
    m_tiles.resize(std::size_t(m_columns) * std::size_t((height + tileSize - 1) / tileSize));
}

FillArea::TileBits& FillArea::bitsOf(std::int32_t column, std::int32_t row) {
    auto& bits = m_tiles[std::size_t(row) * std::size_t(m_columns) + std::size_t(column)];
    if (!bits) {
        // Stored only once complete, so an exception while filling it leaves the entry null and
        // the next read starts over.
        auto made = std::make_unique<TileBits>();
        // The last row of tiles may be cut short: height 100 with tiles of 64 leaves 36 rows in
        // row 1.
        const std::int32_t rows = std::min(m_tileSize, m_height - row * m_tileSize);
        const std::size_t words = std::size_t(rows) * std::size_t(m_wordsPerRow);
        made->open.assign(words, 0);
        made->covered.assign(words, 0);
        for (std::int32_t y = 0; y < rows; ++y) {
            m_fillable(column, row, y, made->open.data() + std::size_t(y) * m_wordsPerRow);
        }
        bits = std::move(made);
    }
    return *bits;
}

std::int32_t FillArea::find(std::int32_t y, std::int32_t x, std::int32_t end, bool wanted) {
    const std::int32_t row = y / m_tileSize;
    const std::size_t at = std::size_t(y - row * m_tileSize) * std::size_t(m_wordsPerRow);
    while (x < end) {
        // With tiles of 64, a search from 60 to 70 looks at bits 60 to 63 of column 0, then at
        // bits 0 to 5 of column 1.
        const std::int32_t x0 = x / m_tileSize * m_tileSize;
        const std::int32_t stop = std::min(end, x0 + m_tileSize);
        const std::int32_t found = detail::findBit(bitsOf(x0 / m_tileSize, row).open.data() + at,
                                                   x - x0, stop - x0, wanted);
        if (found < stop - x0) {
            return x0 + found;
        }
        x = stop;
    }
    return end;
}

std::int32_t FillArea::findClosedLeft(std::int32_t y, std::int32_t x, std::int32_t begin) {
    const std::int32_t row = y / m_tileSize;
    const std::size_t at = std::size_t(y - row * m_tileSize) * std::size_t(m_wordsPerRow);
    while (x >= begin) {
        const std::int32_t x0 = x / m_tileSize * m_tileSize;
        const std::int32_t low = std::max(begin, x0);
        const std::int32_t found = detail::findBitLeft(
            bitsOf(x0 / m_tileSize, row).open.data() + at, x - x0, low - x0, false);
        if (found >= low - x0) {
            return x0 + found;
        }
        x = low - 1;
    }
    // Also reached at once when x starts below begin: for a start in column 0 the walk passes x =
    // -1, gets -1 back and adds 1 for a left edge of 0.
    return begin - 1;
}

void FillArea::coverRun(std::int32_t y, std::int32_t x1, std::int32_t x2) {
    const std::int32_t row = y / m_tileSize;
    const std::size_t at = std::size_t(y - row * m_tileSize) * std::size_t(m_wordsPerRow);
    for (std::int32_t x = x1; x <= x2;) {
        const std::int32_t x0 = x / m_tileSize * m_tileSize;
        const std::int32_t last = std::min(x2, x0 + m_tileSize - 1);
        TileBits& bits = bitsOf(x0 / m_tileSize, row);
        // Clearing the open bits keeps the walk from taking these pixels again, which is what
        // makes it end.
        detail::setBits(bits.open.data() + at, x - x0, last - x0, false);
        detail::setBits(bits.covered.data() + at, x - x0, last - x0, true);
        bits.anyCovered = true;
        x = last + 1;
    }
}

void FillArea::cover(IntPoint start) {
    detail::ScanLineWalk walk(*this, m_width, m_height);
    walk.run(start);
    // Set only when the walk has finished, so an exception leaves the earlier bounds in place.
    m_bounds = walk.bounds();
}

std::vector<IntPoint> FillArea::coveredTiles() const {
    std::vector<IntPoint> tiles;
    for (std::size_t at = 0; at < m_tiles.size(); ++at) {
        // Tiles that the walk read but covered nothing in have bits too, hence the second test.
        if (m_tiles[at] && m_tiles[at]->anyCovered) {
            tiles.push_back({std::int32_t(at % std::size_t(m_columns)),
                             std::int32_t(at / std::size_t(m_columns))});
        }
    }
    return tiles;
}

const std::uint64_t* FillArea::coveredRow(IntPoint tile, std::int32_t y) const {
    const auto& bits = m_tiles[std::size_t(tile.y) * std::size_t(m_columns) + std::size_t(tile.x)];
    return bits->covered.data() + std::size_t(y) * std::size_t(m_wordsPerRow);
}

} // namespace tavo::gdi
