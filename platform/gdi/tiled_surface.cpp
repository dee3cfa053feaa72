/*
 * Draws shapes and fills on a picture cut into tiles, giving a tile pixels of its own only when a
 * drawing needs them. A null slot in m_tiles means that the tile still shows the picture or the
 * plain colour, which readUnmade supplies. A shape picks its candidate tiles, onTiles puts
 * writable pixels into their slots through readyPixels, and each tile is then painted in
 * coordinates of its own corner. The slots are shared pointers, so surface copies and kept tiles
 * hold on to old pixels, and the use count decides when a write needs a fresh copy.
 */
#include "platform/gdi/tiled_surface.h"

#include "platform/gdi/detail/paint_targets.h"
#include "platform/gdi/detail/shape_paint.h"
#include "platform/gdi/expand.h"
#include "platform/gdi/stroke_tiles.h"

#include <algorithm>
#include <new>
#include <optional>

namespace tavo::gdi {

namespace {

// The result may lie outside the tile: for a corner at (256, 0), the point (300, 40) becomes (44,
// 40) and (10, 40) becomes (-246, 40).
IntPoint moved(IntPoint p, std::int32_t dx, std::int32_t dy) {
    return {p.x - dx, p.y - dy};
}

// The tiles that an area of surface pixels covers, clamped to the surface.
std::vector<IntPoint> areaTiles(std::int64_t left, std::int64_t top, std::int64_t right,
                                std::int64_t bottom, std::int32_t width, std::int32_t height,
                                std::int32_t tileSize) {
    // Clamping comes before the division, which rounds towards zero and would put pixel -5 in tile
    // 0. On a surface of width 0 the right edge becomes -1, so the check below gives no tiles.
    left = std::max<std::int64_t>(left, 0);
    top = std::max<std::int64_t>(top, 0);
    right = std::min<std::int64_t>(right, width - 1);
    bottom = std::min<std::int64_t>(bottom, height - 1);
    std::vector<IntPoint> tiles;
    if (left > right || top > bottom) {
        return tiles;
    }
    // Both ends count: with tiles of 256, pixels 250 to 520 cover columns 0 to 2.
    for (auto row = std::int32_t(top / tileSize); row <= bottom / tileSize; ++row) {
        for (auto column = std::int32_t(left / tileSize); column <= right / tileSize; ++column) {
            tiles.push_back({column, row});
        }
    }
    return tiles;
}

} // namespace

// A null picture gives size 0 and so a null surface. The delegated constructor reads the size
// before the picture is moved into m_picture.
TiledSurface::TiledSurface(std::shared_ptr<const MonoBitmap> picture, std::uint32_t back,
                           std::uint32_t fore, std::int32_t tileSize)
    : TiledSurface(picture ? picture->width : 0, picture ? picture->height : 0, back, tileSize) {
    m_picture = std::move(picture);
    m_fore = fore & kColourMask;
}

// The tile size is held to at least 1 because it is used as a divisor. The counts round up: 600
// pixels in tiles of 256 give 855 / 256 = 3 columns. Here m_fore stays 0, so that colour can be
// kept as bits beside m_back.
TiledSurface::TiledSurface(std::int32_t width, std::int32_t height, std::uint32_t colour,
                           std::int32_t tileSize)
    : m_back(colour & kColourMask), m_tileSize(std::max(tileSize, 1)) {
    if (width <= 0 || height <= 0) {
        return;
    }
    m_width = width;
    m_height = height;
    m_columns = (width + m_tileSize - 1) / m_tileSize;
    m_rows = (height + m_tileSize - 1) / m_tileSize;
    m_tiles.resize(std::size_t(m_columns) * std::size_t(m_rows));
}

IntRect TiledSurface::tileRect(std::int32_t column, std::int32_t row) const {
    const std::int32_t x = column * m_tileSize;
    const std::int32_t y = row * m_tileSize;
    // At width 600, column 2 starts at 512 and is cut to 88 pixels.
    return {x, y, std::min(m_tileSize, m_width - x), std::min(m_tileSize, m_height - y)};
}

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

TilePixels TiledSurface::unmade(IntPoint tile, bool wide) const {
    const IntRect rect = tileRect(tile.x, tile.y);
    if (!wide) {
        return TilePixels::fromPicture(m_picture.get(), rect);
    }
    Surface pixels(rect.w, rect.h);
    readUnmade(rect, pixels.row(0), std::size_t(rect.w));
    return TilePixels(std::move(pixels));
}

TiledSurface::Slot TiledSurface::readyPixels(IntPoint tile, bool wide, bool copyAnyway) const {
    const Slot& made = m_tiles[tileIndex(tile)];
    if (!made) {
        return std::make_shared<TilePixels>(unmade(tile, wide));
    }
    // Widening makes new pixels, so it serves a shared tile as well and the use count does not
    // matter here.
    if (wide && !made->wide()) {
        return std::make_shared<TilePixels>(made->widened(m_back, m_fore));
    }
    // A count above 1 means that a surface copy or a holder of keepTile's result still sees these
    // pixels, so the write has to go to a copy.
    if (copyAnyway || made.use_count() > 1) {
        return std::make_shared<TilePixels>(*made);
    }
    // A 32-bit tile also ends here when only bits were asked for; onTiles then draws on it as it
    // is and lets narrow try to turn it back.
    return nullptr;
}

// Puts the bits into a new object, so anyone sharing the 32-bit one is not affected. It runs after
// the drawing is done, so a lack of memory must not escape as a failure of that drawing.
void TiledSurface::narrow(IntPoint tile) noexcept {
    Slot& made = m_tiles[tileIndex(tile)];
    if (!made || !made->wide()) {
        return;
    }
    try {
        if (auto bits = made->narrowed(tileRect(tile.x, tile.y).x, m_back, m_fore)) {
            made = std::make_shared<TilePixels>(std::move(*bits));
        }
    } catch (const std::bad_alloc&) {
        // The tile stays 32-bit, with the same pixels.
    }
}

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
    // The corners may come in either order, so the smaller and larger coordinates are sorted out
    // first.
    return areaTiles(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y),
                     m_width, m_height, m_tileSize);
}

namespace {

// What the pen does to the two colours as bits, when it keeps each to one of them.
std::optional<detail::BitOp> bitOpOf(const Pen& pen, std::uint32_t back, std::uint32_t fore) {
    // The raster operation is tried once on each of the two colours. If either result is a third
    // colour, a bit cannot hold it and the tiles have to be 32-bit.
    const std::uint32_t fromBack = applyRasterOp(pen.op, pen.colour, back);
    const std::uint32_t fromFore = applyRasterOp(pen.op, pen.colour, fore);
    const auto holds = [&](std::uint32_t c) { return c == back || c == fore; };
    if (!holds(fromBack) || !holds(fromFore)) {
        return std::nullopt;
    }
    // zero tells whether a clear bit becomes set, one whether a set bit stays set. A pen that
    // swaps the colours gives true and false, hence Flip; one that turns both into fore gives Set.
    // If back equals fore, both are false and Clear still shows the single colour.
    const bool zero = fromBack != back;
    const bool one = fromFore == fore && back != fore;
    using detail::BitOp;
    return zero ? (one ? BitOp::Set : BitOp::Flip) : (one ? BitOp::Keep : BitOp::Clear);
}

} // namespace

// If memory runs out in the first loop, the slots replaced so far hold the same pixels as before,
// so the surface still looks the same. draw returns the rectangle it touched, counted from the
// tile's corner.
template <typename Draw>
IntRect TiledSurface::onTiles(const std::vector<IntPoint>& tiles, const Pen& pen, Draw draw) {
    TileWriteObserver* const observer = m_observer.observer;
    const std::optional<detail::BitOp> bits = bitOpOf(pen, m_back, m_fore);
    // The tiles the observer noted for this drawing.
    std::vector<bool> noted(observer ? tiles.size() : 0);
    // Every tile is made before any is drawn on, so that a lack of memory draws nothing.
    for (std::size_t at = 0; at < tiles.size(); ++at) {
        // The observer comes before readyPixels: if it takes a reference with keepTile, the use
        // count rises and readyPixels makes the copy that keeps the old pixels intact.
        if (observer) {
            noted[at] = observer->beforeWrite(tiles[at].x, tiles[at].y);
        }
        if (Slot ready = readyPixels(tiles[at], !bits, false)) {
            m_tiles[tileIndex(tiles[at])] = std::move(ready);
        }
    }
    IntRect touched;
    for (std::size_t at = 0; at < tiles.size(); ++at) {
        const IntPoint t = tiles[at];
        const IntRect rect = tileRect(t.x, t.y);
        TilePixels& pixels = *m_tiles[tileIndex(t)];
        IntRect part;
        // Without a bit operation the first loop made every tile 32-bit, so the other branch can
        // rely on bits having a value.
        if (pixels.wide()) {
            detail::PixelTarget target(pixels.pixels(), pen);
            part = draw(target, rect.x, rect.y);
            narrow(t);
        } else {
            detail::BitTarget target(pixels, *bits);
            part = draw(target, rect.x, rect.y);
        }
        // The candidate tiles may include some that the shape misses. Such a tile keeps the pixels
        // it was given, with unchanged content.
        if (part.empty()) {
            if (observer && noted[at]) {
                observer->leftUnwritten(t.x, t.y);
            }
            continue;
        }
        part.x += rect.x;
        part.y += rect.y;
        touched = detail::unitedRects(touched, part);
    }
    return touched;
}

IntRect TiledSurface::drawShape(Shape shape, IntPoint a, IntPoint b, const Pen& pen) {
    const bool dotted = pen.style == PenStyle::Dotted;
    // The lambda is generic because onTiles calls it with a PixelTarget or a BitTarget, tile by
    // tile.
    return onTiles(
        shapeTiles(shape, a, b), pen, [&](auto& target, std::int32_t dx, std::int32_t dy) {
            return detail::paintShape(target, shape, moved(a, dx, dy), moved(b, dx, dy), dotted);
        });
}

IntRect TiledSurface::replaceFilledBox(IntPoint a, IntPoint from, IntPoint to, const Pen& pen) {
    // The bounds of all three points cover both the box from a to from and the box from a to to,
    // so one pass over the tiles serves both.
    const std::vector<IntPoint> tiles = areaTiles(
        std::min({a.x, from.x, to.x}), std::min({a.y, from.y, to.y}), std::max({a.x, from.x, to.x}),
        std::max({a.y, from.y, to.y}), m_width, m_height, m_tileSize);
    return onTiles(tiles, pen, [&](auto& target, std::int32_t dx, std::int32_t dy) {
        return detail::paintReplacedFilledBox(target, moved(a, dx, dy), moved(from, dx, dy),
                                              moved(to, dx, dy), undoesItself(pen.op));
    });
}

IntRect TiledSurface::floodFill(IntPoint start, std::uint32_t boundary, std::uint32_t fill) {
    if (isNull() || start.x < 0 || start.y < 0 || start.x >= m_width || start.y >= m_height) {
        return {};
    }
    // The surface's own two colours are masked on construction; without the same mask here, a
    // stray high byte would make equal colours differ.
    boundary &= kColourMask;
    fill &= kColourMask;
    std::uint32_t first = 0;
    read({start.x, start.y, 1, 1}, &first, 1);
    if (first == boundary) {
        return {};
    }
    // When fill and boundary are the same, pixels already filled stop the fill like any boundary,
    // so it can write as it goes.
    return fill == boundary ? fillInPlace(start, fill) : fillByArea(start, boundary, fill);
}

void TiledSurface::read(IntRect rect, std::uint32_t* out, std::size_t outStride) const {
    // The offsets into out count from the clipped corner, not from the one passed in.
    rect = intersected(rect, {0, 0, m_width, m_height});
    if (rect.empty()) {
        return;
    }
    // The last pixel, not the one after it, picks the last tile: x 250 and width 10 end at 259,
    // giving columns 0 and 1 with 6 and 4 pixels.
    for (std::int32_t row = rect.y / m_tileSize; row <= (rect.y + rect.h - 1) / m_tileSize; ++row) {
        for (std::int32_t column = rect.x / m_tileSize;
             column <= (rect.x + rect.w - 1) / m_tileSize; ++column) {
            const IntRect tileArea = tileRect(column, row);
            const IntRect part = intersected(rect, tileArea);
            std::uint32_t* at =
                out + std::size_t(part.y - rect.y) * outStride + std::size_t(part.x - rect.x);
            const Slot& made = m_tiles[tileIndex({column, row})];
            if (!made) {
                readUnmade(part, at, outStride);
                continue;
            }
            made->read({part.x - tileArea.x, part.y - tileArea.y, part.w, part.h}, m_back, m_fore,
                       at, outStride);
        }
    }
}

std::shared_ptr<TilePixels> TiledSurface::keepTile(std::int32_t column, std::int32_t row) const {
    // The extra reference is what makes readyPixels copy the tile before a later write.
    return m_tiles[tileIndex({column, row})];
}

std::shared_ptr<TilePixels> TiledSurface::swapTile(std::int32_t column, std::int32_t row,
                                                   std::shared_ptr<TilePixels> pixels) {
    std::swap(m_tiles[tileIndex({column, row})], pixels);
    return pixels;
}

std::size_t TiledSurface::tilesMade() const {
    return std::size_t(std::count_if(m_tiles.begin(), m_tiles.end(),
                                     [](const Slot& made) { return made != nullptr; }));
}

RowSpans TiledSurface::rows() const {
    RowSpans rows;
    rows.width = m_width;
    rows.height = m_height;
    rows.picture = m_picture.get();
    rows.back = m_back;
    rows.fore = m_fore;
    // A tile that narrow could not turn back for lack of memory counts as 32-bit here, even if it
    // holds just the two colours.
    rows.backAndForeOnly = std::none_of(m_tiles.begin(), m_tiles.end(),
                                        [](const Slot& made) { return made && made->wide(); });
    // The spans of a row of tiles are worked out once for all its rows: the tile each comes
    // from, or none.
    struct TileRow {
        std::int32_t row = -1;
        std::vector<RowSpan> spans;
        std::vector<const TilePixels*> tiles;
    };
    // The function reads this surface through a plain pointer, so the surface must outlive it and
    // stay in place. Copies of the function share the cache, whose row of -1 matches no real row
    // at first.
    rows.row = [this, cached = std::make_shared<TileRow>()](std::int32_t y,
                                                            std::vector<RowSpan>& spans) {
        TileRow& tiles = *cached;
        const std::int32_t row = y / m_tileSize;
        if (tiles.row != row) {
            tiles = TileRow{row, {}, {}};
            for (std::int32_t column = 0; column < m_columns; ++column) {
                const IntRect area = tileRect(column, row);
                const TilePixels* made = m_tiles[tileIndex({column, row})].get();
                // Neighbouring tiles without pixels join into one span: at width 600 with only
                // column 2 made, the spans are 512 and 88 wide.
                if (!made && !tiles.spans.empty() && !tiles.tiles.back()) {
                    tiles.spans.back().w += area.w;
                    continue;
                }
                tiles.spans.push_back({area.x, area.w, nullptr, nullptr, !made && m_picture});
                tiles.tiles.push_back(made);
            }
        }
        // The cache holds no row pointers; they depend on y and are filled into the caller's copy.
        // A span left with neither pixels nor bits is the plain colour.
        spans = tiles.spans;
        const std::int32_t inTile = y - row * m_tileSize;
        for (std::size_t i = 0; i < spans.size(); ++i) {
            RowSpan& span = spans[i];
            if (const TilePixels* made = tiles.tiles[i]) {
                if (made->wide()) {
                    span.pixels = made->pixels().row(inTile);
                } else {
                    span.bits = made->bits(inTile);
                }
            } else if (m_picture) {
                // This is the byte that holds the span's first pixel: x 512 gives byte 64. With a
                // tile size that is not a multiple of 8, that pixel may start inside the byte, as
                // x 100 does 4 bits into byte 12.
                span.bits = m_picture->row(y) + span.x / 8;
            }
        }
    };
    return rows;
}

} // namespace tavo::gdi
