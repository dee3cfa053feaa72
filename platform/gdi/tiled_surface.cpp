/*
 * Holds a drawing as a grid of tiles that get pixels of their own only when something draws on
 * them; until then they read as the picture or the plain back colour. A shape finds the tiles it
 * may touch, tells the observer, makes those tiles and is then drawn into each with its points
 * shifted. A tile that is also held elsewhere is copied before it is written, so kept tiles stay
 * as they were. Once m_whole exists it counts instead of the tiles, and drawing, reading and
 * swapping look at it before m_tiles.
 */
#include "platform/gdi/tiled_surface.h"

#include "platform/gdi/detail/bit_row.h"
#include "platform/gdi/expand.h"
#include "platform/gdi/fill_area.h"
#include "platform/gdi/stroke_tiles.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace tavo::gdi {

namespace {

// An empty rectangle is passed over, or its corner would stretch the result. {2, 3, 4, 5} and {10,
// 1, 2, 2} make {2, 1, 10, 7}.
IntRect unite(const IntRect& a, const IntRect& b) {
    if (a.empty()) {
        return b;
    }
    if (b.empty()) {
        return a;
    }
    const std::int32_t left = std::min(a.x, b.x);
    const std::int32_t top = std::min(a.y, b.y);
    return {left, top, std::max(a.x + a.w, b.x + b.w) - left, std::max(a.y + a.h, b.y + b.h) - top};
}

// From surface to tile coordinates: (70, 10) becomes (6, 10) in the tile whose corner is (64, 0).
IntPoint moved(IntPoint p, std::int32_t dx, std::int32_t dy) {
    return {p.x - dx, p.y - dy};
}

} // namespace

TiledSurface::TiledSurface(std::shared_ptr<const MonoBitmap> picture, std::uint32_t back,
                           std::uint32_t fore, std::int32_t tileSize)
    : TiledSurface(picture ? picture->width : 0, picture ? picture->height : 0, back, tileSize) {
    m_picture = std::move(picture);
    m_fore = fore & kColourMask;
}

TiledSurface::TiledSurface(std::int32_t width, std::int32_t height, std::uint32_t colour,
                           std::int32_t tileSize)
    : m_back(colour & kColourMask), m_tileSize(std::max(tileSize, 1)) {
    if (width <= 0 || height <= 0) {
        return;
    }
    m_width = width;
    m_height = height;
    // Rounded up so that a partial tile counts: 100 pixels in tiles of 64 give (100 + 63) / 64 = 2
    // columns. The division needs the tile size of at least 1 that the initialiser ensures.
    m_columns = (width + m_tileSize - 1) / m_tileSize;
    m_rows = (height + m_tileSize - 1) / m_tileSize;
    m_tiles.resize(std::size_t(m_columns) * std::size_t(m_rows));
}

IntRect TiledSurface::tileRect(std::int32_t column, std::int32_t row) const {
    const std::int32_t x = column * m_tileSize;
    const std::int32_t y = row * m_tileSize;
    // Edge tiles are cut short: at width 100, column 1 of tiles of 64 is 36 wide.
    return {x, y, std::min(m_tileSize, m_width - x), std::min(m_tileSize, m_height - y)};
}

// Writes what an undrawn area shows. rect is in surface pixels and must lie inside the surface;
// outStride counts pixels, so out may be a tile or part of a larger image.
void TiledSurface::readUnmade(IntRect rect, std::uint32_t* out, std::size_t outStride) const {
    if (m_picture) {
        expandMono(*m_picture, rect, m_back, m_fore, out, outStride);
        return;
    }
    for (std::int32_t y = 0; y < rect.h; ++y) {
        std::fill(out + std::size_t(y) * outStride, out + std::size_t(y) * outStride + rect.w,
                  m_back);
    }
}

// Gives a tile ready for writing: made if it has no pixels yet, copied if another owner, such as a
// kept step, shares them. The grid is then the only owner, so a second call copies nothing.
Surface& TiledSurface::tile(std::int32_t column, std::int32_t row) {
    auto& made = m_tiles[std::size_t(row) * std::size_t(m_columns) + std::size_t(column)];
    if (!made) {
        const IntRect rect = tileRect(column, row);
        auto pixels = std::make_shared<Surface>(rect.w, rect.h);
        readUnmade(rect, pixels->row(0), std::size_t(rect.w));
        made = std::move(pixels);
    } else if (made.use_count() > 1) {
        made = std::make_shared<Surface>(*made);
    }
    return *made;
}

const Surface* TiledSurface::madeTile(std::int32_t column, std::int32_t row) const {
    return m_tiles[std::size_t(row) * std::size_t(m_columns) + std::size_t(column)].get();
}

namespace {

// The tiles that an area of surface pixels covers, clamped to the surface.
std::vector<IntPoint> areaTiles(std::int64_t left, std::int64_t top, std::int64_t right,
                                std::int64_t bottom, std::int32_t width, std::int32_t height,
                                std::int32_t tileSize) {
    left = std::max<std::int64_t>(left, 0);
    top = std::max<std::int64_t>(top, 0);
    right = std::min<std::int64_t>(right, width - 1);
    bottom = std::min<std::int64_t>(bottom, height - 1);
    std::vector<IntPoint> tiles;
    // Tested before dividing: -1 / 64 is 0, so an area just left of the surface would otherwise
    // count as tile 0.
    if (left > right || top > bottom) {
        return tiles;
    }
    for (auto row = std::int32_t(top / tileSize); row <= bottom / tileSize; ++row) {
        for (auto column = std::int32_t(left / tileSize); column <= right / tileSize; ++column) {
            tiles.push_back({column, row});
        }
    }
    return tiles;
}

} // namespace

// onTiles draws on no tiles but these, so one missing would lose pixels. One too many is harmless
// to the drawing and does occur, for instance where a tile meets only the gap of a dotted line.
std::vector<IntPoint> TiledSurface::shapeTiles(Shape shape, IntPoint a, IntPoint b) const {
    switch (shape) {
    case Shape::Line: {
        std::vector<IntPoint> tiles;
        addLineTiles(a, b, m_width, m_height, m_tileSize, tiles);
        return tiles;
    }
    case Shape::Box:
        return outlineTiles(a, b, m_width, m_height, m_tileSize);
    case Shape::FilledBox:
        break;
    }
    return areaTiles(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y),
                     m_width, m_height, m_tileSize);
}

// Draws tile by tile. In the first pass the observer is asked before tile(), since it has to see
// the pixels, or their absence, from before the drawing; if it shares the tile, tile() puts a copy
// in the grid. The second pass hands draw each tile with its corner and joins the touched parts.
template <typename Draw>
IntRect TiledSurface::onTiles(const std::vector<IntPoint>& tiles, Draw draw) {
    TileWriteObserver* const observer = m_observer.observer;
    // The tiles the observer noted for this drawing.
    std::vector<bool> noted(observer ? tiles.size() : 0);
    // Every tile is made before any is drawn on, so that a lack of memory draws nothing.
    for (std::size_t at = 0; at < tiles.size(); ++at) {
        if (observer) {
            noted[at] = observer->beforeWrite(tiles[at].x, tiles[at].y);
        }
        tile(tiles[at].x, tiles[at].y);
    }
    IntRect touched;
    for (std::size_t at = 0; at < tiles.size(); ++at) {
        const IntPoint t = tiles[at];
        const IntRect rect = tileRect(t.x, t.y);
        IntRect part = draw(tile(t.x, t.y), rect.x, rect.y);
        if (part.empty()) {
            if (observer && noted[at]) {
                // Only a tile noted for this drawing is given back; one noted earlier in the step
                // has older changes to answer for.
                observer->leftUnwritten(t.x, t.y);
            }
            continue;
        }
        part.x += rect.x;
        part.y += rect.y;
        touched = unite(touched, part);
    }
    return touched;
}

// The counterpart for a surface in one piece. The observer is told before the drawing because its
// copy is read from the same pixels. Afterwards the tiles clear of the touched rectangle are given
// back; as that rectangle only bounds the drawing, a tile inside it may stay kept without a
// changed pixel.
template <typename Draw>
IntRect TiledSurface::onWhole(const std::vector<IntPoint>& tiles, Draw draw) {
    TileWriteObserver* const observer = m_observer.observer;
    if (!observer) {
        return draw(whole());
    }
    std::vector<IntPoint> noted;
    for (const IntPoint& t : tiles) {
        if (observer->beforeWrite(t.x, t.y)) {
            noted.push_back(t);
        }
    }
    const IntRect touched = draw(whole());
    for (const IntPoint& t : noted) {
        if (intersected(tileRect(t.x, t.y), touched).empty()) {
            observer->leftUnwritten(t.x, t.y);
        }
    }
    return touched;
}

// The flag survives only a drawing that turns both colours into one of the two. With white and
// black R2_NOT merely exchanges them, while R2_COPYPEN in red clears the flag. Nothing here sets
// it again, and the test does not ask whether any pixel was hit.
template <typename Op> void TiledSurface::noteColours(Op op) {
    const auto stays = [this](std::uint32_t colour) {
        return colour == m_back || colour == m_fore;
    };
    m_backAndForeOnly = m_backAndForeOnly && stays(op(m_back)) && stays(op(m_fore));
}

IntRect TiledSurface::drawShape(Shape shape, IntPoint a, IntPoint b, const Pen& pen) {
    noteColours([&pen](std::uint32_t c) { return applyRasterOp(pen.op, pen.colour, c); });
    const std::vector<IntPoint> tiles = shapeTiles(shape, a, b);
    if (m_whole) {
        return onWhole(tiles,
                       [&](Surface& pixels) { return gdi::drawShape(pixels, shape, a, b, pen); });
    }
    // Each tile draws the part of the shape that falls inside it. Line steps and dots are counted
    // from the shape's own first pixel, even one outside the tile, so the pieces join up.
    return onTiles(tiles, [&](Surface& pixels, std::int32_t dx, std::int32_t dy) {
        return gdi::drawShape(pixels, shape, moved(a, dx, dy), moved(b, dx, dy), pen);
    });
}

IntRect TiledSurface::replaceFilledBox(IntPoint a, IntPoint from, IntPoint to, const Pen& pen) {
    noteColours([&pen](std::uint32_t c) { return applyRasterOp(pen.op, pen.colour, c); });
    // The box around all three points covers both filled boxes but also tiles in neither: with a
    // (0, 0), from (100, 10) and to (10, 100), nothing is drawn on tile (1, 1) of 64 pixels.
    const std::vector<IntPoint> tiles = areaTiles(
        std::min({a.x, from.x, to.x}), std::min({a.y, from.y, to.y}), std::max({a.x, from.x, to.x}),
        std::max({a.y, from.y, to.y}), m_width, m_height, m_tileSize);
    if (m_whole) {
        return onWhole(tiles,
                       [&](Surface& pixels) { return pixels.replaceFilledBox(a, from, to, pen); });
    }
    return onTiles(tiles, [&](Surface& pixels, std::int32_t dx, std::int32_t dy) {
        return pixels.replaceFilledBox(moved(a, dx, dy), moved(from, dx, dy), moved(to, dx, dy),
                                       pen);
    });
}

IntRect TiledSurface::floodFill(IntPoint start, std::uint32_t boundary, std::uint32_t fill) {
    if (isNull()) {
        return {};
    }
    noteColours([fill](std::uint32_t) { return fill & kColourMask; });
    if (m_whole) {
        return fillWhole(start, boundary, fill);
    }
    // Pixels have a top byte of 0, so a colour with other bits there would never compare equal.
    boundary &= kColourMask;
    fill &= kColourMask;
    if (start.x < 0 || start.y < 0 || start.x >= m_width || start.y >= m_height) {
        return {};
    }
    std::uint32_t first = 0;
    read({start.x, start.y, 1, 1}, &first, 1);
    if (first == boundary) {
        return {};
    }
    // The area first, read from the tiles and the picture; then the pixels of every tile the
    // fill changes are had before any is written, so that a lack of memory changes nothing.
    FillArea area(m_width, m_height, m_tileSize,
                  [this, boundary](std::int32_t column, std::int32_t row, std::int32_t y,
                                   std::uint64_t* words) {
                      differingBits({column, row}, y, boundary, words);
                  });
    area.cover(start);
    std::vector<IntPoint> changing;
    std::vector<std::uint64_t> differing(std::size_t(area.wordsPerRow()));
    for (const IntPoint& t : area.coveredTiles()) {
        // Covered pixels are not the boundary colour: filled with it, every one changes.
        if (fill == boundary || fillChanges(area, t, fill, differing)) {
            changing.push_back(t);
        }
    }
    // The order matters: readyTiles leaves the grid alone, takeReady fills it, and paintCovered
    // expects its tile to be made and unshared.
    std::vector<ReadyTile> ready = readyTiles(changing);
    takeReady(ready);
    for (const IntPoint& t : changing) {
        paintCovered(area, t, fill);
    }
    return area.bounds();
}

IntRect TiledSurface::fillWhole(IntPoint start, std::uint32_t boundary, std::uint32_t fill) {
    Surface& pixels = whole();
    TileWriteObserver* const observer = m_observer.observer;
    if (!observer) {
        return pixels.floodFill(start, boundary, fill);
    }
    // Each run is told of before it is painted, so that the observer sees a tile while it
    // still holds the pixels from before the fill.
    return pixels.floodFill(
        start, boundary, fill, [this, observer](std::int32_t y, std::int32_t x1, std::int32_t x2) {
            // A run may cross tiles: x 60 to 130 in tiles of 64 names columns 0, 1 and 2. Later
            // runs name the same tile again, but TileHistory keeps its first copy, taken before
            // the fill marked any pixel there.
            const std::int32_t row = y / m_tileSize;
            for (std::int32_t column = x1 / m_tileSize; column <= x2 / m_tileSize; ++column) {
                observer->beforeWrite(column, row);
            }
        });
}

namespace {

// 64 pixels of row y of the picture from x on, in the order of detail/bit_row.h; bytes past
// the row's last pixel read as zero.
std::uint64_t pictureBits(const MonoBitmap& picture, std::int32_t x, std::int32_t y) {
    const std::uint8_t* row = picture.row(y);
    const std::size_t bytes = (std::size_t(picture.width) + 7) / 8;
    // For x = 13 the word starts at byte 1, whose first 5 bits belong to earlier pixels. They are
    // shifted out, and the top 5 bits of byte 9 fill the gap at the end.
    const std::size_t at = std::size_t(x) / 8;
    const int shift = x % 8;
    const auto byte = [&](std::size_t i) { return i < bytes ? std::uint64_t(row[i]) : 0; };
    std::uint64_t word = 0;
    // The leftmost pixel is the highest bit, so the first byte must end up on top, hence the swap
    // on little-endian machines. Near the end of the row bytes are gathered singly, so that none
    // past it is read.
    if (at + 8 <= bytes) {
        std::memcpy(&word, row + at, sizeof word);
        if constexpr (std::endian::native == std::endian::little) {
            word = __builtin_bswap64(word);
        }
    } else {
        for (std::size_t i = at; i < at + 8; ++i) {
            word = word << 8 | byte(i);
        }
    }
    return shift == 0 ? word : word << shift | byte(at + 8) >> (8 - shift);
}

} // namespace

// Sets a bit for each pixel in row y of the tile, counted from the tile's top, that is not colour.
// Pixel x is bit 63 - x % 64 of word x / 64, so pixel 70 is bit 57 of word 1.
void TiledSurface::differingBits(IntPoint tile, std::int32_t y, std::uint32_t colour,
                                 std::uint64_t* words) const {
    const IntRect rect = tileRect(tile.x, tile.y);
    const Surface* made = madeTile(tile.x, tile.y);
    const bool backDiffers = m_back != colour;
    const bool foreDiffers = m_fore != colour;
    for (std::int32_t x = 0; x < rect.w; x += 64) {
        const std::int32_t count = std::min(64, rect.w - x);
        std::uint64_t word = 0;
        if (made) {
            const std::uint32_t* pixels = made->row(y) + x;
            for (std::int32_t i = 0; i < count; ++i) {
                word |= std::uint64_t(pixels[i] != colour) << (63 - i);
            }
        } else if (m_picture) {
            const std::uint64_t fore = pictureBits(*m_picture, rect.x + x, rect.y + y);
            // A set picture bit is a fore pixel. If only back differs the word is ~fore, if both
            // differ all ones, if neither 0.
            word = (foreDiffers ? fore : 0) | (backDiffers ? ~fore : 0);
        } else {
            word = backDiffers ? ~std::uint64_t(0) : 0;
        }
        // ~fore and the all-ones word have bits set past the tile's edge as well; in a tile 36
        // wide only the first 36 may count.
        words[x / 64] = word & detail::leadingBits(count);
    }
}

// Looks for a pixel that is covered and not yet the fill colour. A tile without one is left out of
// the fill, so it is neither made, copied nor reported to the observer.
bool TiledSurface::fillChanges(const FillArea& area, IntPoint tile, std::uint32_t fill,
                               std::vector<std::uint64_t>& differing) const {
    const IntRect rect = tileRect(tile.x, tile.y);
    for (std::int32_t y = 0; y < rect.h; ++y) {
        differingBits(tile, y, fill, differing.data());
        const std::uint64_t* covered = area.coveredRow(tile, y);
        for (std::int32_t word = 0; word < area.wordsPerRow(); ++word) {
            if ((covered[word] & differing[std::size_t(word)]) != 0) {
                return true;
            }
        }
    }
    return false;
}

void TiledSurface::paintCovered(const FillArea& area, IntPoint tile, std::uint32_t fill) {
    Surface& pixels = *m_tiles[tileIndex(tile)];
    for (std::int32_t y = 0; y < pixels.height(); ++y) {
        const std::uint64_t* covered = area.coveredRow(tile, y);
        std::uint32_t* row = pixels.row(y);
        for (std::int32_t x = 0;;) {
            x = detail::findBit(covered, x, pixels.width(), true);
            if (x >= pixels.width()) {
                break;
            }
            const std::int32_t end = detail::findBit(covered, x + 1, pixels.width(), false);
            std::fill(row + x, row + end, fill);
            // The pixel at end is known to be uncovered: after a run from 3 to 7, end is 8 and the
            // search goes on at 9.
            x = end + 1;
        }
    }
}

// Gets the pixels for a fill while the grid stays as it is. An unmade tile is worked out in full;
// a made one is copied if it is shared, or if there is an observer, which may come to share it in
// takeReady. Otherwise pixels stays null and the tile is painted in place.
std::vector<TiledSurface::ReadyTile>
TiledSurface::readyTiles(const std::vector<IntPoint>& tiles) const {
    std::vector<ReadyTile> ready;
    ready.reserve(tiles.size());
    for (const IntPoint& t : tiles) {
        const std::shared_ptr<Surface>& made = m_tiles[tileIndex(t)];
        std::shared_ptr<Surface> pixels;
        if (!made) {
            const IntRect rect = tileRect(t.x, t.y);
            pixels = std::make_shared<Surface>(rect.w, rect.h);
            readUnmade(rect, pixels->row(0), std::size_t(rect.w));
        } else if (made.use_count() > 1 || m_observer.observer) {
            pixels = std::make_shared<Surface>(*made);
        }
        ready.push_back({t, std::move(pixels)});
    }
    return ready;
}

// The observer is told while the old pixels are still in the grid. If it kept them, the count is
// above 1 and the ready copy takes their place; if not, a tile owned by the grid alone stays and
// the spare copy goes unused.
void TiledSurface::takeReady(std::vector<ReadyTile>& ready) {
    for (ReadyTile& t : ready) {
        if (m_observer.observer) {
            m_observer.observer->beforeWrite(t.tile.x, t.tile.y);
        }
        std::shared_ptr<Surface>& made = m_tiles[tileIndex(t.tile)];
        if (!made || made.use_count() > 1) {
            made = std::move(t.pixels);
        }
    }
}

// Copies out what the surface shows, without making tiles. out stands for the corner of the
// clipped rectangle: a rect starting at x = -5 puts the pixel of column 0 in out[0].
void TiledSurface::read(IntRect rect, std::uint32_t* out, std::size_t outStride) const {
    rect = intersected(rect, {0, 0, m_width, m_height});
    if (rect.empty()) {
        return;
    }
    if (m_whole) {
        for (std::int32_t y = 0; y < rect.h; ++y) {
            std::memcpy(out + std::size_t(y) * outStride, m_whole->row(rect.y + y) + rect.x,
                        std::size_t(rect.w) * sizeof(std::uint32_t));
        }
        return;
    }
    for (std::int32_t row = rect.y / m_tileSize; row <= (rect.y + rect.h - 1) / m_tileSize; ++row) {
        for (std::int32_t column = rect.x / m_tileSize;
             column <= (rect.x + rect.w - 1) / m_tileSize; ++column) {
            const IntRect tileArea = tileRect(column, row);
            const IntRect part = intersected(rect, tileArea);
            std::uint32_t* at =
                out + std::size_t(part.y - rect.y) * outStride + std::size_t(part.x - rect.x);
            const Surface* made = madeTile(column, row);
            if (!made) {
                readUnmade(part, at, outStride);
                continue;
            }
            for (std::int32_t y = 0; y < part.h; ++y) {
                std::memcpy(at + std::size_t(y) * outStride,
                            made->row(part.y - tileArea.y + y) + (part.x - tileArea.x),
                            std::size_t(part.w) * sizeof(std::uint32_t));
            }
        }
    }
}

// Joins the tiles into one image on first use. m_whole is set last, since read would otherwise
// take its pixels from the unfinished image. The tiles stay in memory but are no longer consulted.
const Surface& TiledSurface::whole() const {
    if (!m_whole && !isNull()) {
        auto pixels = std::make_shared<Surface>(m_width, m_height);
        read({0, 0, m_width, m_height}, pixels->row(0), std::size_t(m_width));
        m_whole = std::move(pixels);
    }
    return m_whole ? *m_whole : m_noPixels;
}

// The image for writing. A shared one is copied first; the tiles, which the coming write would
// make stale, are dropped only after the image has been had, so a lack of memory loses nothing.
Surface& TiledSurface::whole() {
    static_cast<const TiledSurface&>(*this).whole();
    if (!m_whole) {
        return m_noPixels;
    }
    if (m_whole.use_count() > 1) {
        m_whole = std::make_shared<Surface>(*m_whole);
    }
    m_tiles.clear();
    m_tiles.shrink_to_fit();
    return *m_whole;
}

// Gives a tile as it is now: from the grid a shared pointer, null if unmade, and from the whole
// image a fresh copy, which can run out of memory.
std::shared_ptr<Surface> TiledSurface::keepTile(std::int32_t column, std::int32_t row) const {
    if (!m_whole) {
        return m_tiles[std::size_t(row) * std::size_t(m_columns) + std::size_t(column)];
    }
    const IntRect rect = tileRect(column, row);
    auto pixels = std::make_shared<Surface>(rect.w, rect.h);
    read(rect, pixels->row(0), std::size_t(rect.w));
    return pixels;
}

std::shared_ptr<Surface> TiledSurface::swapTile(std::int32_t column, std::int32_t row,
                                                std::shared_ptr<Surface> pixels) {
    if (!m_whole) {
        std::swap(m_tiles[std::size_t(row) * std::size_t(m_columns) + std::size_t(column)], pixels);
        return pixels;
    }
    const IntRect rect = tileRect(column, row);
    // Pixels held by others must not change, and null offers no buffer to swap into, so the
    // present state is copied out before anything is overwritten.
    if (!pixels || pixels.use_count() > 1) {
        auto held = keepTile(column, row);
        Surface& all = whole();
        if (pixels) {
            for (std::int32_t y = 0; y < rect.h; ++y) {
                std::copy_n(pixels->row(y), rect.w, all.row(rect.y + y) + rect.x);
            }
        } else {
            readUnmade(rect, all.row(rect.y) + rect.x, std::size_t(m_width));
        }
        return held;
    }
    Surface& all = whole();
    for (std::int32_t y = 0; y < rect.h; ++y) {
        std::uint32_t* at = all.row(rect.y + y) + rect.x;
        std::swap_ranges(at, at + rect.w, pixels->row(y));
    }
    return pixels;
}

std::size_t TiledSurface::tilesMade() const {
    if (m_whole) {
        return std::size_t(m_columns) * std::size_t(m_rows);
    }
    return std::size_t(std::count_if(m_tiles.begin(), m_tiles.end(),
                                     [](const auto& made) { return made != nullptr; }));
}

// Describes the rows for reading without joining the tiles. The result points to this surface, its
// picture and its tiles, so it serves only while the surface lives and its tiles are not changed.
RowSpans TiledSurface::rows() const {
    RowSpans rows;
    rows.width = m_width;
    rows.height = m_height;
    rows.picture = m_picture.get();
    rows.back = m_back;
    rows.fore = m_fore;
    rows.backAndForeOnly = m_backAndForeOnly;
    // The spans of a row of tiles are worked out once for all its rows: the tile each comes
    // from, or none.
    struct TileRow {
        std::int32_t row = -1;
        std::vector<RowSpan> spans;
        std::vector<const Surface*> tiles;
    };
    rows.row = [this, cached = std::make_shared<TileRow>()](std::int32_t y,
                                                            std::vector<RowSpan>& spans) {
        spans.clear();
        if (m_whole) {
            spans.push_back({0, m_width, m_whole->row(y)});
            return;
        }
        TileRow& tiles = *cached;
        const std::int32_t row = y / m_tileSize;
        if (tiles.row != row) {
            tiles = TileRow{row, {}, {}};
            for (std::int32_t column = 0; column < m_columns; ++column) {
                const IntRect area = tileRect(column, row);
                const Surface* made = madeTile(column, row);
                // Neighbouring unmade tiles grow into one span. At width 200 with only column 2 of
                // 64 made, the spans start at 0, 128 and 192 and are 128, 64 and 8 wide.
                if (!made && !tiles.spans.empty() && !tiles.tiles.back()) {
                    tiles.spans.back().w += area.w;
                    continue;
                }
                tiles.spans.push_back({area.x, area.w, nullptr});
                tiles.tiles.push_back(made);
            }
        }
        // The cached spans carry no pixel address. Made tiles get theirs here for this y, row 6 of
        // the tile for y = 70; a span left null is to be read from the picture or the back colour.
        spans = tiles.spans;
        for (std::size_t i = 0; i < spans.size(); ++i) {
            if (tiles.tiles[i]) {
                spans[i].pixels = tiles.tiles[i]->row(y - row * m_tileSize);
            }
        }
    };
    return rows;
}

} // namespace tavo::gdi
