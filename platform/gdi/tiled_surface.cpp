#include "platform/gdi/tiled_surface.h"

#include "platform/gdi/expand.h"

#include <algorithm>
#include <cstring>

namespace tavo::gdi {

namespace {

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
    m_columns = (width + m_tileSize - 1) / m_tileSize;
    m_rows = (height + m_tileSize - 1) / m_tileSize;
    m_tiles.resize(std::size_t(m_columns) * std::size_t(m_rows));
}

IntRect TiledSurface::tileRect(std::int32_t column, std::int32_t row) const {
    const std::int32_t x = column * m_tileSize;
    const std::int32_t y = row * m_tileSize;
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

template <typename Draw>
IntRect TiledSurface::onTiles(std::int64_t left, std::int64_t top, std::int64_t right,
                              std::int64_t bottom, Draw draw) {
    left = std::max<std::int64_t>(left, 0);
    top = std::max<std::int64_t>(top, 0);
    right = std::min<std::int64_t>(right, m_width - 1);
    bottom = std::min<std::int64_t>(bottom, m_height - 1);
    IntRect touched;
    if (left > right || top > bottom) {
        return touched;
    }
    // Every tile is made before any is drawn on, so that a lack of memory draws nothing.
    for (auto row = std::int32_t(top / m_tileSize); row <= std::int32_t(bottom / m_tileSize);
         ++row) {
        for (auto column = std::int32_t(left / m_tileSize);
             column <= std::int32_t(right / m_tileSize); ++column) {
            tile(column, row);
        }
    }
    for (auto row = std::int32_t(top / m_tileSize); row <= std::int32_t(bottom / m_tileSize);
         ++row) {
        for (auto column = std::int32_t(left / m_tileSize);
             column <= std::int32_t(right / m_tileSize); ++column) {
            const IntRect rect = tileRect(column, row);
            IntRect part = draw(tile(column, row), rect.x, rect.y);
            if (part.empty()) {
                continue;
            }
            part.x += rect.x;
            part.y += rect.y;
            touched = unite(touched, part);
        }
    }
    return touched;
}

IntRect TiledSurface::drawShape(Shape shape, IntPoint a, IntPoint b, const Pen& pen) {
    if (m_whole) {
        return gdi::drawShape(whole(), shape, a, b, pen);
    }
    // Every shape lies inside the rectangle of its two points.
    return onTiles(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y),
                   [&](Surface& pixels, std::int32_t dx, std::int32_t dy) {
                       return gdi::drawShape(pixels, shape, moved(a, dx, dy), moved(b, dx, dy),
                                             pen);
                   });
}

IntRect TiledSurface::replaceFilledBox(IntPoint a, IntPoint from, IntPoint to, const Pen& pen) {
    if (m_whole) {
        return whole().replaceFilledBox(a, from, to, pen);
    }
    const std::int32_t left = std::min({a.x, from.x, to.x});
    const std::int32_t top = std::min({a.y, from.y, to.y});
    const std::int32_t right = std::max({a.x, from.x, to.x});
    const std::int32_t bottom = std::max({a.y, from.y, to.y});
    return onTiles(left, top, right, bottom,
                   [&](Surface& pixels, std::int32_t dx, std::int32_t dy) {
                       return pixels.replaceFilledBox(moved(a, dx, dy), moved(from, dx, dy),
                                                      moved(to, dx, dy), pen);
                   });
}

IntRect TiledSurface::floodFill(IntPoint start, std::uint32_t boundary, std::uint32_t fill) {
    if (isNull()) {
        return {};
    }
    return whole().floodFill(start, boundary, fill);
}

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

const Surface& TiledSurface::whole() const {
    if (!m_whole && !isNull()) {
        auto pixels = std::make_shared<Surface>(m_width, m_height);
        read({0, 0, m_width, m_height}, pixels->row(0), std::size_t(m_width));
        m_whole = std::move(pixels);
    }
    return m_whole ? *m_whole : m_noPixels;
}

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

std::size_t TiledSurface::tilesMade() const {
    if (m_whole) {
        return std::size_t(m_columns) * std::size_t(m_rows);
    }
    return std::size_t(std::count_if(m_tiles.begin(), m_tiles.end(),
                                     [](const auto& made) { return made != nullptr; }));
}

RowSpans TiledSurface::rows() const {
    RowSpans rows;
    rows.width = m_width;
    rows.height = m_height;
    rows.picture = m_picture.get();
    rows.back = m_back;
    rows.fore = m_fore;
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
                if (!made && !tiles.spans.empty() && !tiles.tiles.back()) {
                    tiles.spans.back().w += area.w;
                    continue;
                }
                tiles.spans.push_back({area.x, area.w, nullptr});
                tiles.tiles.push_back(made);
            }
        }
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
