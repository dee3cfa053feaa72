#include "platform/gdi/tiled_surface.h"

#include "platform/gdi/detail/bit_row.h"
#include "platform/gdi/detail/byte_bits.h"
#include "platform/gdi/detail/scan_line_walk.h"
#include "platform/gdi/fill_area.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <type_traits>

namespace tavo::gdi {

namespace {

// 64 pixels of row y of the picture from x on, in the order of detail/bit_row.h; bytes past
// the row's last pixel read as zero.
std::uint64_t pictureBits(const MonoBitmap& picture, std::int32_t x, std::int32_t y) {
    const std::uint8_t* row = picture.row(y);
    const std::size_t bytes = (std::size_t(picture.width) + 7) / 8;
    const std::size_t at = std::size_t(x) / 8;
    const int shift = x % 8;
    const auto byte = [&](std::size_t i) { return i < bytes ? std::uint64_t(row[i]) : 0; };
    std::uint64_t word = 0;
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

// The fill of the tools (in its boundary colour) as detail::ScanLineWalk sees the surface: a
// pixel is open while it is not the colour, and covering paints it the colour, which closes
// it. Bits are searched a word at a time. A tile gets new pixels of its own the first time the
// walk covers part of it, so that a lack of memory can give every tile back what it held.
struct TiledSurface::FillWalk {
    struct Replaced {
        std::size_t index;
        Slot before;
    };

    FillWalk(TiledSurface& surface, std::uint32_t colour)
        : m_surface(surface), m_colour(colour), m_wide(!surface.holdsAsBits(colour)),
          m_fillBit(colour == surface.m_fore && surface.m_fore != surface.m_back),
          m_open0(surface.m_back != colour), m_open1(surface.m_fore != colour),
          m_mine(surface.m_tiles.size(), 0),
          m_shift(std::has_single_bit(unsigned(surface.m_tileSize))
                      ? std::countr_zero(unsigned(surface.m_tileSize))
                      : -1) {}

    std::int32_t find(std::int32_t y, std::int32_t x, std::int32_t end, bool wanted) const {
        const std::int32_t size = m_surface.m_tileSize;
        const std::int32_t row = tileOf(y);
        while (x < end) {
            const std::int32_t column = tileOf(x);
            const std::int32_t x0 = column * size;
            const std::int32_t stop = std::min(end, x0 + size);
            const std::int32_t found =
                inTile({column, row}, y - row * size, [&](const auto& bits, const auto& pixelOpen) {
                    return findRight(bits, pixelOpen, x - x0, stop - x0, wanted);
                });
            if (found < stop - x0) {
                return x0 + found;
            }
            x = stop;
        }
        return end;
    }

    std::int32_t findClosedLeft(std::int32_t y, std::int32_t x, std::int32_t begin) const {
        const std::int32_t size = m_surface.m_tileSize;
        const std::int32_t row = tileOf(y);
        while (x >= begin) {
            const std::int32_t column = tileOf(x);
            const std::int32_t x0 = column * size;
            const std::int32_t low = std::max(begin, x0);
            const std::int32_t found =
                inTile({column, row}, y - row * size, [&](const auto& bits, const auto& pixelOpen) {
                    return findLeft(bits, pixelOpen, x - x0, low - x0);
                });
            if (found >= low - x0) {
                return x0 + found;
            }
            x = low - 1;
        }
        return begin - 1;
    }

    void coverRun(std::int32_t y, std::int32_t x1, std::int32_t x2) {
        const std::int32_t size = m_surface.m_tileSize;
        const std::int32_t row = tileOf(y);
        const std::int32_t inTileY = y - row * size;
        for (std::int32_t x = x1; x <= x2;) {
            const std::int32_t column = tileOf(x);
            const std::int32_t x0 = column * size;
            const std::int32_t last = std::min(x2, x0 + size - 1);
            TilePixels& pixels = own({column, row});
            if (pixels.wide()) {
                std::uint32_t* line = pixels.pixels().row(inTileY);
                std::fill(line + (x - x0), line + (last - x0) + 1, m_colour);
            } else {
                detail::setRowBits(pixels.bits(inTileY), pixels.offset() + x - x0,
                                   pixels.offset() + last - x0, m_fillBit);
            }
            x = last + 1;
        }
    }

    std::vector<Replaced> replaced;

private:
    // The tile column (or row) of a coordinate, which the walk asks for several times a run.
    std::int32_t tileOf(std::int32_t v) const {
        return m_shift >= 0 ? v >> m_shift : v / m_surface.m_tileSize;
    }

    // Calls search(bits, pixelOpen) for row y of the tile: bits(p) gives the 64 bits from the
    // tile's pixel p on when the row is bits, pixelOpen(p) whether pixel p is open when it is
    // 32-bit pixels; one of them is null.
    template <typename Search>
    std::int32_t inTile(IntPoint tile, std::int32_t y, Search search) const {
        const TilePixels* made = m_surface.m_tiles[m_surface.tileIndex(tile)].get();
        if (made && made->wide()) {
            const std::uint32_t* row = made->pixels().row(y);
            return search(nullptr, [row, this](std::int32_t p) { return row[p] != m_colour; });
        }
        if (made) {
            const std::uint8_t* row = made->bits(y);
            const std::int32_t words = made->words();
            const std::int32_t offset = made->offset();
            return search([=](std::int32_t p) { return detail::bitsFrom(row, words, offset + p); },
                          nullptr);
        }
        if (m_surface.m_picture) {
            const MonoBitmap& picture = *m_surface.m_picture;
            const IntRect rect = m_surface.tileRect(tile.x, tile.y);
            return search(
                [&picture, rect, y](std::int32_t p) {
                    return pictureBits(picture, rect.x + p, rect.y + y);
                },
                nullptr);
        }
        return search([](std::int32_t) { return std::uint64_t(0); }, nullptr);
    }

    // The bit value whose pixels have the openness wanted; none when both or neither have it.
    int bitFor(bool wanted) const {
        if (m_open0 == m_open1) {
            return m_open0 == wanted ? 2 : -1;
        }
        return m_open1 == wanted ? 1 : 0;
    }

    template <typename Bits, typename Open>
    std::int32_t findRight(const Bits& bits, const Open& pixelOpen, std::int32_t from,
                           std::int32_t to, bool wanted) const {
        if constexpr (std::is_null_pointer_v<Bits>) {
            while (from < to && pixelOpen(from) != wanted) {
                ++from;
            }
            return from;
        } else {
            const int bit = bitFor(wanted);
            if (bit < 0 || bit == 2) {
                return bit < 0 ? to : from;
            }
            return detail::findIn(bits, from, to, bit == 1);
        }
    }

    // The last p in [begin, from] that is not open, or begin - 1.
    template <typename Bits, typename Open>
    std::int32_t findLeft(const Bits& bits, const Open& pixelOpen, std::int32_t from,
                          std::int32_t begin) const {
        if constexpr (std::is_null_pointer_v<Bits>) {
            while (from >= begin && pixelOpen(from)) {
                --from;
            }
            return from;
        } else {
            const int bit = bitFor(false);
            if (bit < 0 || bit == 2) {
                return bit < 0 ? begin - 1 : from;
            }
            return detail::findLeftIn(bits, from, begin, bit == 1);
        }
    }

    TilePixels& own(IntPoint tile) {
        const std::size_t index = m_surface.tileIndex(tile);
        if (!m_mine[index]) {
            Slot fresh = m_surface.readyPixels(tile, m_wide, true);
            replaced.push_back({index, m_surface.m_tiles[index]});
            m_surface.m_tiles[index] = std::move(fresh);
            m_mine[index] = 1;
        }
        return *m_surface.m_tiles[index];
    }

    TiledSurface& m_surface;
    std::uint32_t m_colour;
    bool m_wide;
    bool m_fillBit;
    bool m_open0;
    bool m_open1;
    std::vector<std::uint8_t> m_mine; // per tile: given new pixels by this fill
    int m_shift;                      // of a tile size that is a power of two (the rule), else -1
};

IntRect TiledSurface::fillInPlace(IntPoint start, std::uint32_t colour) {
    FillWalk area(*this, colour);
    IntRect bounds;
    try {
        detail::ScanLineWalk walk(area, m_width, m_height);
        walk.run(start);
        bounds = walk.bounds();
    } catch (const std::bad_alloc&) {
        for (FillWalk::Replaced& tile : area.replaced) {
            m_tiles[tile.index] = std::move(tile.before);
        }
        throw;
    }
    // The observer is shown each tile as it was before the fill.
    if (TileWriteObserver* observer = m_observer.observer) {
        for (FillWalk::Replaced& tile : area.replaced) {
            const IntPoint t = tileAt(tile.index);
            std::swap(m_tiles[tile.index], tile.before);
            observer->beforeWrite(t.x, t.y);
            std::swap(m_tiles[tile.index], tile.before);
        }
    }
    for (const FillWalk::Replaced& tile : area.replaced) {
        narrow(tileAt(tile.index));
    }
    return bounds;
}

IntRect TiledSurface::fillByArea(IntPoint start, std::uint32_t boundary, std::uint32_t fill) {
    // The area first, read from the tiles and the picture; then the pixels of every tile the
    // fill changes are had before any is written, so that a lack of memory changes nothing.
    FillArea area(m_width, m_height, m_tileSize,
                  [this, boundary](std::int32_t column, std::int32_t row, std::int32_t y,
                                   std::uint64_t* words) {
                      differingBits({column, row}, y, boundary, words);
                  });
    area.cover(start);
    std::vector<std::pair<IntPoint, Slot>> ready;
    std::vector<std::uint64_t> differing(std::size_t(area.wordsPerRow()));
    TileWriteObserver* const observer = m_observer.observer;
    for (const IntPoint& t : area.coveredTiles()) {
        if (fillChanges(area, t, fill, differing)) {
            ready.emplace_back(t, readyPixels(t, !holdsAsBits(fill), observer != nullptr));
        }
    }
    for (auto& [t, pixels] : ready) {
        if (observer) {
            observer->beforeWrite(t.x, t.y);
        }
        if (pixels) {
            m_tiles[tileIndex(t)] = std::move(pixels);
        }
    }
    for (const auto& [t, pixels] : ready) {
        paintCovered(area, t, fill);
        narrow(t);
    }
    return area.bounds();
}

void TiledSurface::differingBits(IntPoint tile, std::int32_t y, std::uint32_t colour,
                                 std::uint64_t* words) const {
    const IntRect rect = tileRect(tile.x, tile.y);
    const TilePixels* made = m_tiles[tileIndex(tile)].get();
    const bool backDiffers = m_back != colour;
    const bool foreDiffers = m_fore != colour;
    for (std::int32_t x = 0; x < rect.w; x += 64) {
        const std::int32_t count = std::min(64, rect.w - x);
        std::uint64_t word = 0;
        if (made && made->wide()) {
            const std::uint32_t* pixels = made->pixels().row(y) + x;
            for (std::int32_t i = 0; i < count; ++i) {
                word |= std::uint64_t(pixels[i] != colour) << (63 - i);
            }
        } else {
            std::uint64_t fore = 0;
            if (made) {
                fore = detail::bitsFrom(made->bits(y), made->words(), made->offset() + x);
            } else if (m_picture) {
                fore = pictureBits(*m_picture, rect.x + x, rect.y + y);
            }
            word = (foreDiffers ? fore : 0) | (backDiffers ? ~fore : 0);
        }
        words[x / 64] = word & detail::leadingBits(count);
    }
}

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
    TilePixels& pixels = *m_tiles[tileIndex(tile)];
    const bool fillBit = fill == m_fore && m_fore != m_back;
    for (std::int32_t y = 0; y < pixels.height(); ++y) {
        const std::uint64_t* covered = area.coveredRow(tile, y);
        for (std::int32_t x = 0;;) {
            x = detail::findBit(covered, x, pixels.width(), true);
            if (x >= pixels.width()) {
                break;
            }
            const std::int32_t end = detail::findBit(covered, x + 1, pixels.width(), false);
            if (pixels.wide()) {
                std::fill(pixels.pixels().row(y) + x, pixels.pixels().row(y) + end, fill);
            } else {
                detail::setRowBits(pixels.bits(y), pixels.offset() + x, pixels.offset() + end - 1,
                                   fillBit);
            }
            x = end + 1;
        }
    }
}

} // namespace tavo::gdi
