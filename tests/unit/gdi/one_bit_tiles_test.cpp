// Tiles of one bit a pixel: every drawing gives the pixels of the same drawing on a whole
// Surface, for every pair of picture colours, and a tile is 32-bit exactly while it holds a
// third colour.
#include "platform/gdi/tile_history.h"
#include "platform/gdi/tiled_surface.h"

#include "tests/unit/gdi/mono_fixtures.h"
#include "tests/unit/gdi/tiled_fixtures.h"

#include <gtest/gtest.h>

#include <functional>

namespace tavo::gdi {
namespace {

using testing::pixelsOf;

struct ColourPair {
    const char* name;
    std::uint32_t back, fore;
};
constexpr ColourPair kPairs[] = {
    {"black on white", 0x00FFFFFFu, 0x00000000u},
    {"white on black", 0x00000000u, 0x00FFFFFFu},
    {"blue on light yellow", 0x00E0FFFFu, 0x00FF0000u},
};
constexpr std::uint32_t kRed = 0x000000FFu;

// One step of the tools on either kind of surface, given the picture's two colours.
using Step = std::function<IntRect(TiledSurface*, Surface*, const ColourPair&)>;

Step shape(Shape kind, IntPoint a, IntPoint b, std::function<Pen(const ColourPair&)> pen) {
    return [=](TiledSurface* tiled, Surface* plain, const ColourPair& colours) {
        return tiled ? tiled->drawShape(kind, a, b, pen(colours))
                     : drawShape(*plain, kind, a, b, pen(colours));
    };
}

Step band(IntPoint a, IntPoint from, IntPoint to) {
    return [=](TiledSurface* tiled, Surface* plain, const ColourPair& colours) {
        const Pen pen{colours.fore, PenStyle::Solid, RasterOp::NotXorPen};
        return tiled ? tiled->replaceFilledBox(a, from, to, pen)
                     : plain->replaceFilledBox(a, from, to, pen);
    };
}

Step fill(IntPoint start, std::function<std::uint32_t(const ColourPair&)> colour) {
    return [=](TiledSurface* tiled, Surface* plain, const ColourPair& colours) {
        const std::uint32_t c = colour(colours);
        return tiled ? tiled->floodFill(start, c, c) : plain->floodFill(start, c, c);
    };
}

Pen copyFore(const ColourPair& c) {
    return {c.fore};
}
Pen copyBack(const ColourPair& c) {
    return {c.back};
}
Pen notXorFore(const ColourPair& c) {
    return {c.fore, PenStyle::Solid, RasterOp::NotXorPen};
}
Pen xorFore(const ColourPair& c) {
    return {c.fore, PenStyle::Solid, RasterOp::XorPen};
}
Pen clipFrame(const ColourPair&) {
    return {0, PenStyle::Dotted, RasterOp::Not};
}
Pen red(const ColourPair&) {
    return {kRed};
}

// Whether a tile holds a pixel of neither colour.
bool holdsAThird(const Surface& plain, IntRect rect, const ColourPair& c) {
    for (std::int32_t y = rect.y; y < rect.y + rect.h; ++y) {
        for (std::int32_t x = rect.x; x < rect.x + rect.w; ++x) {
            if (plain.pixel(x, y) != c.back && plain.pixel(x, y) != c.fore) {
                return true;
            }
        }
    }
    return false;
}

TEST(OneBitTiles, DrawingsOnEveryColourPairGiveThePlainSurfacesPixelsAndWidenOnlyForAThird) {
    // The tools' steps, with rubber bands drawn and taken away again: each band in NOT-XOR is
    // drawn twice, so its tiles widen (where it makes a third colour) and narrow again.
    const std::vector<std::pair<const char*, Step>> steps = {
        {"line in fore", shape(Shape::Line, {1, 2}, {60, 37}, copyFore)},
        {"band over it", shape(Shape::Line, {3, 40}, {58, 1}, notXorFore)},
        {"band taken away", shape(Shape::Line, {3, 40}, {58, 1}, notXorFore)},
        {"box in back", shape(Shape::Box, {5, 5}, {50, 30}, copyBack)},
        {"box band", shape(Shape::Box, {0, 0}, {63, 41}, notXorFore)},
        {"box band away", shape(Shape::Box, {0, 0}, {63, 41}, notXorFore)},
        {"filled box band", band({10, 10}, {10, 10}, {40, 25})},
        {"filled box band moved", band({10, 10}, {40, 25}, {20, 35})},
        {"filled box band away", band({10, 10}, {20, 35}, {10, 10})},
        {"xor band", shape(Shape::FilledBox, {12, 3}, {33, 20}, xorFore)},
        {"xor band away", shape(Shape::FilledBox, {12, 3}, {33, 20}, xorFore)},
        {"filled box in fore", shape(Shape::FilledBox, {30, 8}, {45, 18}, copyFore)},
        {"clip frame", shape(Shape::Box, {2, 3}, {44, 39}, clipFrame)},
        {"clip frame away", shape(Shape::Box, {2, 3}, {44, 39}, clipFrame)},
        {"fill in fore", fill({20, 20}, [](const ColourPair& c) { return c.fore; })},
        {"fill in back", fill({47, 12}, [](const ColourPair& c) { return c.back; })},
        {"line in red", shape(Shape::Line, {0, 41}, {63, 0}, red)},
        {"fill in red", fill({62, 40}, [](const ColourPair&) { return kRed; })},
        {"red covered in back", shape(Shape::FilledBox, {-1, -1}, {64, 42}, copyBack)},
    };
    const auto picture = std::make_shared<const MonoBitmap>(testing::strokePicture(64, 42, 7));
    for (const ColourPair& colours : kPairs) {
        for (const std::int32_t tileSize : {8, 13, 64}) {
            SCOPED_TRACE(::testing::Message() << colours.name << ", tiles of " << tileSize);
            TiledSurface tiled(picture, colours.back, colours.fore, tileSize);
            Surface plain = Surface::fromMono(*picture, colours.back, colours.fore);
            for (const auto& [name, step] : steps) {
                SCOPED_TRACE(name);
                ASSERT_EQ(step(&tiled, nullptr, colours), step(nullptr, &plain, colours));
                ASSERT_EQ(pixelsOf(tiled), pixelsOf(plain));
                bool anyWide = false;
                for (std::int32_t row = 0; row < tiled.tileRows(); ++row) {
                    for (std::int32_t column = 0; column < tiled.tileColumns(); ++column) {
                        const auto pixels = tiled.keepTile(column, row);
                        const bool wide = pixels && pixels->wide();
                        anyWide = anyWide || wide;
                        ASSERT_EQ(wide, holdsAThird(plain, tiled.tileRect(column, row), colours))
                            << "tile " << column << ", " << row;
                    }
                }
                ASSERT_EQ(tiled.rows().backAndForeOnly, !anyWide);
            }
        }
    }
}

// The history accounts for what a step holds in each direction: a fill on tiles that still
// show the picture costs nothing when drawn, and its undo leaves the step holding the filled
// tiles, more than the history's bytes allow; the step and the one before it are kept all the
// same, until a new drawing wants room.
TEST(OneBitTiles, UndoAndRedoKeepEveryStepWhateverItHoldsThen) {
    const ColourPair c = kPairs[0];
    const auto picture = std::make_shared<const MonoBitmap>(MonoBitmap::blank(64, 64));
    TiledSurface surface(picture, c.back, c.fore, 8);
    constexpr std::size_t kBitTile = 8 * 8; // 8 rows of a 64-bit word
    TileHistory history(64, 20 * kBitTile);
    const auto step = [&](const std::function<void()>& draw) {
        history.openStep(surface);
        draw();
        history.closeStep();
    };
    step([&] { surface.drawShape(Shape::Box, {10, 10}, {40, 40}, {c.fore}); });
    EXPECT_EQ(history.bytes(), 0u) << "the box's tiles showed the picture";
    const auto boxed = pixelsOf(surface);
    step([&] { surface.floodFill({1, 1}, c.fore, c.fore); });
    EXPECT_EQ(history.bytes(), 16 * kBitTile) << "the box's 16 tiles as they were";
    const auto filled = pixelsOf(surface);
    history.undo(surface);
    EXPECT_EQ(pixelsOf(surface), boxed);
    EXPECT_EQ(history.bytes(), 55 * kBitTile) << "every tile with a pixel outside the box";
    history.undo(surface);
    EXPECT_EQ(surface.tilesMade(), 0u);
    EXPECT_EQ(history.redoSteps(), 2u);
    history.redo(surface);
    history.redo(surface);
    EXPECT_EQ(pixelsOf(surface), filled);
    EXPECT_EQ(history.bytes(), 16 * kBitTile);
    history.undo(surface);
    step([&] { surface.drawShape(Shape::Line, {12, 12}, {13, 12}, {c.fore}); });
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(history.undoSteps(), 2u);
    EXPECT_EQ(history.bytes(), kBitTile);
}

} // namespace
} // namespace tavo::gdi
