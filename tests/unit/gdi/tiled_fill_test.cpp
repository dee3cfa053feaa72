#include "platform/gdi/tile_history.h"
#include "platform/gdi/tiled_surface.h"

#include "tests/unit/gdi/mono_fixtures.h"
#include "tests/unit/gdi/tiled_fixtures.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace tavo::gdi {
namespace {

constexpr std::uint32_t kBack = 0x00F0E0D0u;
constexpr std::uint32_t kFore = 0x00102030u;
constexpr std::uint32_t kRed = 0x000000FFu;
constexpr std::uint32_t kGreen = 0x0000FF00u;

using testing::pixelsOf;
using Tiles = std::set<std::pair<std::int32_t, std::int32_t>>;

Tiles madeTiles(const TiledSurface& tiled) {
    Tiles made;
    for (std::int32_t row = 0; row < tiled.tileRows(); ++row) {
        for (std::int32_t column = 0; column < tiled.tileColumns(); ++column) {
            if (tiled.keepTile(column, row)) {
                made.insert({column, row});
            }
        }
    }
    return made;
}

Tiles changedTiles(const Surface& before, const Surface& after, std::int32_t tile) {
    Tiles changed;
    for (std::int32_t y = 0; y < before.height(); ++y) {
        for (std::int32_t x = 0; x < before.width(); ++x) {
            if (before.pixel(x, y) != after.pixel(x, y)) {
                changed.insert({x / tile, y / tile});
            }
        }
    }
    return changed;
}

// A red box and lines in two colours, so that some tiles are made, hold pixels of neither
// picture colour, and a red boundary encloses part of the picture.
template <typename Target> void drawFirst(Target& target, std::int32_t w, std::int32_t h) {
    const auto draw = [&](Shape shape, IntPoint a, IntPoint b, std::uint32_t colour) {
        if constexpr (std::is_same_v<Target, Surface>) {
            drawShape(target, shape, a, b, Pen{colour});
        } else {
            target.drawShape(shape, a, b, Pen{colour});
        }
    };
    draw(Shape::Box, {w / 4, h / 4}, {w - w / 4, h - h / 4}, kRed);
    draw(Shape::Line, {0, h - 3}, {w - 1, 2}, kGreen);
    draw(Shape::Line, {w / 2, 0}, {w / 2 + 3, h - 1}, kRed);
}

// The fill on tiles, with and without a picture, against the fill on a plain surface: the same
// pixels and rectangle; tiles made only where a pixel changes, and the history told of those.
TEST(TiledFloodFill, GivesThePixelsOfTheWholeSurfaceAndMakesOnlyTheTilesItChanges) {
    struct Tiling {
        std::int32_t w, h, tile;
        bool picture;
    };
    // Tiles narrower than a byte and not on byte bounds, of one pixel, of exactly a word, of
    // rows of two words, larger than the picture; a plain surface.
    const Tiling tilings[] = {{61, 43, 7, true},    {29, 17, 1, true},   {130, 70, 64, true},
                              {230, 61, 100, true}, {75, 40, 512, true}, {75, 40, 13, false}};
    struct Colours {
        std::uint32_t boundary, fill;
    };
    // The tools' fill (fill and boundary alike), a fill of another colour, a fill of the
    // strokes, a fill in the colour the area has (only drawn pixels change), a fill bounded
    // only by the red drawings.
    const Colours colours[] = {
        {kFore, kFore}, {kFore, 0x00ABCDEFu}, {kBack, kGreen}, {kFore, kBack}, {kRed, kGreen}};
    for (const Tiling& t : tilings) {
        const auto picture =
            std::make_shared<const MonoBitmap>(testing::strokePicture(t.w, t.h, unsigned(t.h)));
        TiledSurface first = t.picture ? TiledSurface(picture, kBack, kFore, t.tile)
                                       : TiledSurface(t.w, t.h, kBack, t.tile);
        Surface reference =
            t.picture ? Surface::fromMono(*picture, kBack, kFore) : Surface(t.w, t.h, kBack);
        drawFirst(first, t.w, t.h);
        drawFirst(reference, t.w, t.h);
        const Tiles madeBefore = madeTiles(first);
        for (const Colours& c : colours) {
            for (const IntPoint start :
                 {IntPoint{0, 0}, IntPoint{t.w / 2, t.h / 2}, IntPoint{t.w - 1, t.h - 1},
                  IntPoint{3, t.h - 2}, IntPoint{t.w / 4 + 1, t.h / 4 + 1}, IntPoint{-1, 0},
                  IntPoint{0, t.h}}) {
                SCOPED_TRACE(::testing::Message()
                             << t.w << "x" << t.h << " in tiles of " << t.tile << ", boundary "
                             << std::hex << c.boundary << " fill " << c.fill << std::dec << " from "
                             << start.x << "," << start.y);
                TiledSurface tiled = first;
                Surface whole = reference;
                TileHistory history;
                history.openStep(tiled);
                ASSERT_EQ(tiled.floodFill(start, c.boundary, c.fill),
                          whole.floodFill(start, c.boundary, c.fill));
                history.closeStep();
                ASSERT_EQ(pixelsOf(tiled), pixelsOf(whole));
                const Tiles changed = changedTiles(reference, whole, t.tile);
                Tiles expected = madeBefore;
                expected.insert(changed.begin(), changed.end());
                EXPECT_EQ(madeTiles(tiled), expected);
                EXPECT_EQ(history.undo(tiled).size(), changed.size());
                ASSERT_EQ(pixelsOf(tiled), pixelsOf(reference));
                history.redo(tiled);
                ASSERT_EQ(pixelsOf(tiled), pixelsOf(whole));
            }
        }
        EXPECT_EQ(pixelsOf(first), pixelsOf(reference)) << "copies filled, the original kept";
    }
}

} // namespace
} // namespace tavo::gdi
