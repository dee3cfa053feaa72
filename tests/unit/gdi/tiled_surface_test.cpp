/*
 * Checks a TiledSurface against a plain Surface that receives the same calls: returned rectangles
 * and resulting pixels have to match, so the plain surface serves as the reference. Other tests
 * count the tiles made, since a tile is to be made only when a drawing reaches it, and read the
 * rows back as spans. Both surfaces of a pair must start from the same picture and colours and get
 * their drawings in the same order, or the comparison means nothing.
 */
#include "platform/gdi/tiled_surface.h"

#include "tests/unit/gdi/mono_fixtures.h"
#include "tests/unit/gdi/tiled_fixtures.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>

namespace tavo::gdi {
namespace {

// A set bit of the picture shows as kFore and a clear one as kBack. The tests that count changed
// tiles draw in a colour equal to neither.
constexpr std::uint32_t kBack = 0x00F0E0D0u;
constexpr std::uint32_t kFore = 0x00102030u;

using testing::pixelsOf;

// With w = 40 the remainder runs from 0 to 45, so x lies between -3 and 42: up to three pixels
// outside on either side. The braces fix the order of the two draws, x before y.
IntPoint randomPoint(std::mt19937& random, std::int32_t w, std::int32_t h) {
    // Points may lie a little outside the surface, as a dragged mouse leaves it.
    return {std::int32_t(random() % std::uint32_t(w + 6)) - 3,
            std::int32_t(random() % std::uint32_t(h + 6)) - 3};
}

TEST(TiledSurface, DrawingGivesThePixelsAndRectanglesOfTheWholeSurface) {
    struct Case {
        std::int32_t w, h, tile;
    };
    // Tiles that divide the picture, that leave a narrow last column and row, of one pixel,
    // and larger than the picture.
    const Case cases[] = {{40, 30, 10}, {37, 23, 8}, {9, 7, 1}, {16, 16, 64}, {50, 9, 7}};
    const Pen pens[] = {{0x000000FFu, PenStyle::Solid, RasterOp::CopyPen},
                        {0x00FF00FFu, PenStyle::Dotted, RasterOp::XorPen},
                        {0x0000FF00u, PenStyle::Solid, RasterOp::NotXorPen},
                        {0, PenStyle::Dotted, RasterOp::Not}};
    // The fixed seed repeats the same points and pens on each run, so a step number printed by a
    // failure can be reproduced. The generator is not reseeded between cases; adding a case in the
    // middle changes the drawings of those after it.
    std::mt19937 random(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " in tiles of " << c.tile);
        auto picture =
            std::make_shared<const MonoBitmap>(testing::strokePicture(c.w, c.h, unsigned(c.w)));
        TiledSurface tiled(picture, kBack, kFore, c.tile);
        Surface whole = Surface::fromMono(*picture, kBack, kFore);
        // Compared before any drawing, so that a wrong reading of the untouched picture is not
        // mistaken for a drawing error.
        ASSERT_EQ(pixelsOf(tiled), pixelsOf(whole));
        for (int step = 0; step < 300; ++step) {
            const Pen& pen = pens[random() % 4];
            const IntPoint a = randomPoint(random, c.w, c.h);
            const IntPoint b = randomPoint(random, c.w, c.h);
            // Steps 3, 7, 11 and so on replace a box, which needs a third point; the others draw
            // one of three shapes. The rectangles are compared at each step, the pixels only after
            // all 300.
            if (step % 4 == 3) {
                const IntPoint to = randomPoint(random, c.w, c.h);
                ASSERT_EQ(tiled.replaceFilledBox(a, b, to, pen),
                          whole.replaceFilledBox(a, b, to, pen))
                    << step;
            } else {
                const auto shape = Shape(step % 3);
                ASSERT_EQ(tiled.drawShape(shape, a, b, pen), drawShape(whole, shape, a, b, pen))
                    << step;
            }
        }
        EXPECT_EQ(pixelsOf(tiled), pixelsOf(whole));
        // A flood fill, and drawings after it.
        const IntPoint start{c.w / 2, c.h / 2};
        EXPECT_EQ(tiled.floodFill(start, kFore, 0x00ABCDEFu),
                  whole.floodFill(start, kFore, 0x00ABCDEFu));
        // The end point {c.w, c.h} lies just outside the surface, so this line is clipped, and it
        // is drawn over tiles the fill has already changed.
        EXPECT_EQ(tiled.drawShape(Shape::Line, {0, 0}, {c.w, c.h}, pens[1]),
                  drawShape(whole, Shape::Line, {0, 0}, {c.w, c.h}, pens[1]));
        EXPECT_EQ(pixelsOf(tiled), pixelsOf(whole));
    }
}

TEST(TiledSurface, OnlyTheTilesADrawingTouchesBecome32Bit) {
    auto picture = std::make_shared<const MonoBitmap>(testing::strokePicture(100, 60, 2));
    TiledSurface tiled(picture, kBack, kFore, 16);
    EXPECT_EQ(tiled.tilesMade(), 0u);
    tiled.drawShape(Shape::Line, {3, 3}, {12, 9}, {});
    // Both ends lie below 16 in x and y, so the line stays within tile (0, 0).
    EXPECT_EQ(tiled.tilesMade(), 1u);
    tiled.drawShape(Shape::Box, {10, 10}, {20, 12}, {});
    // Columns 10 / 16 = 0 and 20 / 16 = 1, both in row 0. Tile (0, 0) was made by the line and is
    // not counted again, so the count rises by one.
    EXPECT_EQ(tiled.tilesMade(), 2u) << "the box's corners span two tiles";
    tiled.drawShape(Shape::Line, {-50, -50}, {-1, -1}, {});
    EXPECT_EQ(tiled.tilesMade(), 2u) << "a shape outside the surface touches none";
}

// The tiles holding a pixel that differs between two surfaces of the same size.
std::size_t tilesChanged(const Surface& before, const Surface& after, std::int32_t tile) {
    // A set, because many changed pixels share a tile and it must count once. With tiles of 7,
    // pixels (13, 6) and (8, 0) both give tile (1, 0).
    std::set<std::pair<std::int32_t, std::int32_t>> tiles;
    for (std::int32_t y = 0; y < before.height(); ++y) {
        for (std::int32_t x = 0; x < before.width(); ++x) {
            if (before.pixel(x, y) != after.pixel(x, y)) {
                tiles.insert({x / tile, y / tile});
            }
        }
    }
    return tiles.size();
}

// 61 = 8 * 7 + 5 and 43 = 6 * 7 + 1, so the last column is five pixels wide and the last row a
// single pixel high.
TEST(TiledSurface, LinesAndOutlinesMakeOnlyTheTilesTheirPixelsFallOn) {
    // Tiles of 7 on 61 x 43: a narrow last column and row, and lines that cross tile corners.
    constexpr std::int32_t kW = 61, kH = 43, kTile = 7;
    struct Case {
        Shape shape;
        IntPoint a, b;
    };
    // The line from (6, 6) to (7, 7) passes from tile (0, 0) to (1, 1) through their corner;
    // making tiles by bounding rectangle would wrongly add (1, 0) and (0, 1). The line from (0,
    // 44) to (60, 43) runs below the last row, 42, and must make none.
    const Case cases[] = {
        {Shape::Line, {0, 0}, {60, 42}},      {Shape::Line, {60, 42}, {0, 0}},
        {Shape::Line, {0, 42}, {60, 0}},      {Shape::Line, {3, 1}, {9, 40}},
        {Shape::Line, {50, 2}, {44, 41}},     {Shape::Line, {0, 0}, {13, 1}},
        {Shape::Line, {6, 6}, {7, 7}},        {Shape::Line, {-30, -20}, {90, 60}},
        {Shape::Line, {-100, 50}, {100, -9}}, {Shape::Line, {20, -5}, {20, 50}},
        {Shape::Line, {-5, 21}, {70, 21}},    {Shape::Line, {13, 13}, {13, 13}},
        {Shape::Line, {0, 44}, {60, 43}},     {Shape::Box, {2, 3}, {58, 40}},
        {Shape::Box, {-4, -4}, {30, 20}},     {Shape::Box, {40, 41}, {5, 1}},
        {Shape::Box, {8, 30}, {40, 30}},      {Shape::Box, {-10, -10}, {80, 80}},
    };
    auto picture = std::make_shared<const MonoBitmap>(testing::strokePicture(kW, kH, 5));
    // Red is neither colour of the picture, so a pixel drawn in it differs from before. In kFore,
    // a stroke over set bits would change nothing and tilesChanged would miss its tiles.
    const Pen pen{0x000000FFu};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.shape == Shape::Box ? "box " : "line ") << c.a.x
                                          << "," << c.a.y << " to " << c.b.x << "," << c.b.y);
        // A new surface for each case, so that tilesMade starts at zero and counts this shape
        // alone.
        TiledSurface tiled(picture, kBack, kFore, kTile);
        const Surface before = Surface::fromMono(*picture, kBack, kFore);
        Surface whole = before;
        EXPECT_EQ(tiled.drawShape(c.shape, c.a, c.b, pen),
                  drawShape(whole, c.shape, c.a, c.b, pen));
        EXPECT_EQ(pixelsOf(tiled), pixelsOf(whole));
        EXPECT_EQ(tiled.tilesMade(), tilesChanged(before, whole, kTile));
    }
}

TEST(TiledSurface, ADiagonalAcrossALongPictureMakesATileOrTwoPerColumn) {
    // Without a picture, as the surface of a new blank picture; 313 x 32 tiles of 64.
    TiledSurface tiled(20000, 2000, kBack, 64);
    const Pen band{0, PenStyle::Dotted, RasterOp::Not};
    // The last pixel drawn has x = 19995, hence the width 19996. The line has already reached y =
    // 1999 there, so the height is still the full 2000.
    EXPECT_EQ(tiled.drawShape(Shape::Line, {0, 0}, {19999, 1999}, band),
              (IntRect{0, 0, 19996, 2000}))
        << "the last pixel falls in a gap";
    const std::size_t line = tiled.tilesMade();
    // One starting tile, 312 steps to the next column and 31 to the next row make 344 at most,
    // against 313 * 32 = 10016 in the whole grid.
    EXPECT_LE(line, 313u + 32u - 1u) << "no more than the tiles the line crosses";
    EXPECT_GE(line, 313u);
    tiled.drawShape(Shape::Box, {0, 0}, {19999, 1999}, band);
    // The tiles made by the line are subtracted; those the outline shares with it are not made
    // twice, so this is an upper bound and not an exact count.
    EXPECT_LE(tiled.tilesMade() - line, 2u * 313u + 2u * 32u) << "the outline's tiles only";
}

TEST(TiledSurface, ACopyKeepsThePixelsOfItsMomentWhileBothAreDrawnOn) {
    auto picture = std::make_shared<const MonoBitmap>(testing::strokePicture(40, 30, 9));
    const Pen red{0x000000FFu};
    // With an exclusive-or pen the result depends on the pixels already there, so drawing over
    // wrong tile contents shows up in the comparison.
    const Pen green{0x0000FF00u, PenStyle::Solid, RasterOp::XorPen};
    for (const bool filled : {false, true}) {
        SCOPED_TRACE(filled ? "after a flood fill" : "in tiles");
        TiledSurface tiled(picture, kBack, kFore, 8);
        Surface reference = Surface::fromMono(*picture, kBack, kFore);
        tiled.drawShape(Shape::Line, {1, 1}, {20, 9}, red);
        drawShape(reference, Shape::Line, {1, 1}, {20, 9}, red);
        if (filled) {
            tiled.floodFill({30, 25}, kFore, 0x00ABCDEFu);
            reference.floodFill({30, 25}, kFore, 0x00ABCDEFu);
        }
        TiledSurface copy = tiled;
        Surface copyReference = reference;
        // A shared tile and a new one on the original; a shared tile on the copy.
        tiled.drawShape(Shape::Box, {2, 2}, {30, 20}, green);
        drawShape(reference, Shape::Box, {2, 2}, {30, 20}, green);
        // This box lies in tile (0, 0), which the red line made before the copy was taken.
        copy.drawShape(Shape::FilledBox, {4, 0}, {6, 5}, red);
        drawShape(copyReference, Shape::FilledBox, {4, 0}, {6, 5}, red);
        // Compared only after both were drawn on, so a write that reaches the other surface
        // through a shared tile is seen in either direction.
        EXPECT_EQ(pixelsOf(tiled), pixelsOf(reference));
        EXPECT_EQ(pixelsOf(copy), pixelsOf(copyReference));
    }
}

TEST(TiledSurface, RowsAreTheMadeTilesAndThePictureBetweenThem) {
    auto picture = std::make_shared<const MonoBitmap>(testing::strokePicture(50, 20, 4));
    for (const std::int32_t tile : {1, 7, 16, 64}) {
        SCOPED_TRACE(::testing::Message() << "tiles of " << tile);
        TiledSurface tiled(picture, kBack, kFore, tile);
        tiled.drawShape(Shape::Line, {3, 2}, {12, 15}, {0x000000FFu});
        tiled.drawShape(Shape::Line, {40, 0}, {49, 0}, {0x000000FFu});
        tiled.drawShape(Shape::Box, {20, 3}, {35, 18}, {kFore}); // tiles of bits
        const std::vector<std::uint32_t> all = pixelsOf(tiled);
        const RowSpans rows = tiled.rows();
        ASSERT_EQ(rows.picture, picture.get());
        EXPECT_FALSE(rows.backAndForeOnly);
        // Reused for all rows: row() has to replace the old contents, since the first span of a
        // row is expected at x = 0.
        std::vector<RowSpan> spans;
        for (std::int32_t y = 0; y < 20; ++y) {
            rows.row(y, spans);
            std::int32_t x = 0;
            bool lastFromPicture = false;
            for (const RowSpan& span : spans) {
                ASSERT_EQ(span.x, x) << "row " << y;
                ASSERT_GT(span.w, 0);
                ASSERT_FALSE(lastFromPicture && span.ofPicture)
                    << "stretches of the picture are one";
                for (std::int32_t i = 0; i < span.w; ++i) {
                    ASSERT_EQ(testing::spanPixel(rows, span, i),
                              all[std::size_t(y) * 50 + std::size_t(x + i)])
                        << x + i << "," << y;
                }
                if (span.ofPicture) {
                    // The pointer goes to the byte holding the first pixel, not to the pixel: a
                    // span at x = 21 starts at byte 2, and spanPixel skips the other 21 & 7 = 5
                    // bits.
                    ASSERT_EQ(span.bits, picture->row(y) + x / 8);
                }
                lastFromPicture = span.ofPicture;
                x += span.w;
            }
            // Together with the check of span.x this proves that the spans cover the row without
            // gap or overlap.
            ASSERT_EQ(x, 50) << "row " << y;
        }
    }
}

TEST(TiledSurface, WithoutAPictureTilesStartInThePlainColour) {
    TiledSurface tiled(20, 10, 0x00123456u, 8);
    Surface whole(20, 10, 0x00123456u);
    // The box covers tile (0, 0) only in part, so its pixels left of x = 5 must show the plain
    // colour.
    EXPECT_EQ(tiled.drawShape(Shape::FilledBox, {5, 2}, {17, 8}, {0x00FF0000u}),
              drawShape(whole, Shape::FilledBox, {5, 2}, {17, 8}, {0x00FF0000u}));
    EXPECT_EQ(pixelsOf(tiled), pixelsOf(whole));
    EXPECT_TRUE(TiledSurface(0, 5, 0).isNull());
}

} // namespace
} // namespace tavo::gdi
