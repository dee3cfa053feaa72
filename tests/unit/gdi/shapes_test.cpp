/*
 * Draws lines, box outlines and filled boxes with different raster operations and pen styles, then
 * checks the pixels and the rectangles the calls return. Small cases are compared with literal
 * pictures through art(). Random shapes are checked by properties instead: drawing twice restores
 * the surface, clipping equals cutting from a larger surface, and replacing a filled box equals
 * drawing two. The generators have fixed seeds, so a round number in a failure message leads to
 * the same shape on every run.
 */
#include "platform/gdi/surface.h"

#include "tests/unit/gdi/surface_fixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace tavo::gdi {
namespace {

using testing::art;
using testing::kInk;
using testing::kPaper;
using Art = std::vector<std::string>;

// The ink pen: ink copied onto the paper.
Pen ink(PenStyle style = PenStyle::Solid) {
    return {kInk, style, RasterOp::CopyPen};
}

TEST(RasterOp, EachModeOnceAndTwice) {
    struct Case {
        RasterOp op;
        std::uint32_t pen, pixel, once;
    };
    const Case cases[] = {
        {RasterOp::Not, 0x00123456u, 0x00FF00F0u, 0x0000FF0Fu},
        {RasterOp::Not, 0x00000000u, 0x00000000u, 0x00FFFFFFu},
        {RasterOp::XorPen, 0x00FF0000u, 0x00F0F0F0u, 0x000FF0F0u},
        {RasterOp::XorPen, 0x00FFFFFFu, 0x00000000u, 0x00FFFFFFu},
        {RasterOp::NotXorPen, 0x00FF0000u, 0x00F0F0F0u, 0x00F00F0Fu},
        {RasterOp::NotXorPen, 0x00FFFFFFu, 0x00123456u, 0x00123456u}, // white pen: unchanged
        {RasterOp::NotXorPen, 0x00000000u, 0x00123456u, 0x00EDCBA9u},
        {RasterOp::CopyPen, 0x00ABCDEFu, 0x00123456u, 0x00ABCDEFu},
    };
    for (const Case& c : cases) {
        // The eight pixels around the middle one keep the fill colour, so a stray write can be
        // seen.
        Surface surface(3, 3, c.pixel);
        const Pen pen{c.pen, PenStyle::Solid, c.op};
        EXPECT_EQ(surface.drawLine({1, 1}, {1, 1}, pen), (IntRect{1, 1, 1, 1}));
        EXPECT_EQ(surface.pixel(1, 1), c.once) << int(c.op);
        EXPECT_EQ(surface.pixel(0, 0), c.pixel) << "only the one pixel";
        surface.drawLine({1, 1}, {1, 1}, pen);
        // Not, XorPen and NotXorPen are their own inverses within the low 24 bits. For XorPen,
        // F0F0F0 with pen FF0000 gives 0FF0F0, and the same pen again gives F0F0F0. CopyPen leaves
        // the pen colour however often it is drawn.
        EXPECT_EQ(surface.pixel(1, 1), c.op == RasterOp::CopyPen ? c.pen : c.pixel) << int(c.op);
    }
}

TEST(Lines, PixelRulesIncludeBothEndsAndIgnoreTheOrderOfThePoints) {
    struct Case {
        IntPoint a, b;
        Art expected;
    };
    const Case cases[] = {
        {{0, 0}, {4, 1}, {"##...", "..###"}}, // the midway pixel goes away from the start
        {{1, 0}, {1, 2}, {".#.", ".#.", ".#."}},
        {{0, 2}, {2, 0}, {"..#", ".#.", "#.."}},
        {{0, 0}, {1, 3}, {"#.", "#.", ".#", ".#"}},
        {{2, 1}, {2, 1}, {"...", "..#"}}, // coinciding points: one pixel
        {{0, 0}, {1, 0}, {"##", ".."}},   // length 1
        {{0, 1}, {1, 0}, {".#", "#."}},
    };
    for (const Case& c : cases) {
        for (bool reversed : {false, true}) {
            Surface surface = testing::paperSurface(std::int32_t(c.expected[0].size()),
                                                    std::int32_t(c.expected.size()));
            // Both orders must give the same picture, so a tie cannot depend on which point is
            // passed first. From (0,0) to (4,1), the exact height at x = 2 is 0.5, and either way
            // that pixel belongs in row 1.
            surface.drawLine(reversed ? c.b : c.a, reversed ? c.a : c.b, ink());
            EXPECT_EQ(art(surface), c.expected) << c.a.x << "," << c.a.y << " " << reversed;
        }
    }
}

TEST(Boxes, OutlineAndFilledIncludeBothCornersInAnyOrder) {
    struct Case {
        IntPoint a, b;
        Art outline, filled;
    };
    const Case cases[] = {
        {{1, 1},
         {4, 3},
         {"......", ".####.", ".#..#.", ".####."},
         {"......", ".####.", ".####.", ".####."}},
        {{2, 1},
         {2, 1},
         {"......", "..#...", "......", "......"},
         {"......", "..#...", "......", "......"}},
        {{0, 2},
         {5, 2},
         {"......", "......", "######", "......"},
         {"......", "......", "######", "......"}},
        {{3, 0},
         {3, 3},
         {"...#..", "...#..", "...#..", "...#.."},
         {"...#..", "...#..", "...#..", "...#.."}},
    };
    for (const Case& c : cases) {
        // The third pair names the other two corners, so x and y are also ordered independently:
        // (1,1) and (4,3) become (1,3) and (4,1).
        for (const auto& [a, b] : {std::pair{c.a, c.b}, std::pair{c.b, c.a},
                                   std::pair{IntPoint{c.a.x, c.b.y}, IntPoint{c.b.x, c.a.y}}}) {
            Surface outline = testing::paperSurface(6, 4);
            outline.drawBox(a, b, ink());
            EXPECT_EQ(art(outline), c.outline) << a.x << "," << a.y << " " << b.x << "," << b.y;
            Surface filled = testing::paperSurface(6, 4);
            filled.drawFilledBox(a, b, ink());
            EXPECT_EQ(art(filled), c.filled) << a.x << "," << a.y << " " << b.x << "," << b.y;
        }
    }
}

TEST(Dotted, FourOnFourOffAlongTheStroke) {
    const Pen dotted = ink(PenStyle::Dotted);
    Surface line = testing::paperSurface(14, 1);
    // Drawn from right to left, yet the pattern counts from the left end: pixels 0 to 3 are ink, 4
    // to 7 gap, 8 to 11 ink, 12 and 13 gap.
    line.drawLine({13, 0}, {0, 0}, dotted);
    EXPECT_EQ(art(line), (Art{"####....####.."}));
    // The box outline is counted clockwise from its top-left corner.
    Surface box = testing::paperSurface(6, 4);
    // The outline has 16 pixels. Counts 0 to 3 ink the top row; 4 to 7 are the gap round the
    // top-right corner and down the right side; 8 to 11 ink the bottom row from its right corner
    // leftwards; 12 to 15 are the gap back up the left side.
    box.drawBox({5, 3}, {0, 0}, dotted);
    EXPECT_EQ(art(box), (Art{"####..", "......", "......", "..####"}));
    Surface column = testing::paperSurface(1, 7);
    // A box one pixel wide is a single stroke, counted once from the top and not down one side and
    // up the other.
    column.drawBox({0, 0}, {0, 6}, dotted);
    EXPECT_EQ(art(column), (Art{"#", "#", "#", "#", ".", ".", "."}));
}

// Every shape, drawn twice with a self-undoing operation, gives back every pixel: no pixel is
// drawn twice within one shape, also for clipped, degenerate and dotted shapes.
TEST(Shapes, DrawnTwiceWithNotXorOrNotXorRestoreEveryPixel) {
    std::mt19937 random(3);
    const Surface start = testing::randomSurface(23, 17, random);
    for (int round = 0; round < 400; ++round) {
        const auto coordinate = [&](std::int32_t size) {
            // The range reaches 5 pixels past each edge: for size 23 it is -5 to 27.
            return std::int32_t(random() % unsigned(size + 10)) - 5;
        };
        IntPoint a{coordinate(23), coordinate(17)};
        // About a quarter of the rounds use coinciding points.
        IntPoint b = random() % 4 == 0 ? a : IntPoint{coordinate(23), coordinate(17)};
        for (Shape shape : {Shape::Line, Shape::Box, Shape::FilledBox}) {
            for (RasterOp op : {RasterOp::Not, RasterOp::XorPen, RasterOp::NotXorPen}) {
                for (PenStyle style : {PenStyle::Solid, PenStyle::Dotted}) {
                    Surface surface = start;
                    // The colour is neither black, which XorPen would leave without effect, nor
                    // white, which NotXorPen would. The comparison with changedRect below relies
                    // on this.
                    const Pen pen{0x00A5C3E1u, style, op};
                    const IntRect first = drawShape(surface, shape, a, b, pen);
                    const Surface once = surface;
                    const IntRect second = drawShape(surface, shape, a, b, pen);
                    ASSERT_TRUE(testing::samePixels(surface, start))
                        << round << " op " << int(op) << " " << a.x << "," << a.y << " " << b.x
                        << "," << b.y;
                    EXPECT_EQ(first, second);
                    // Every touched pixel changes under these operations, so the reported
                    // rectangle is exactly that of the changes.
                    EXPECT_EQ(first, testing::changedRect(start, once));
                }
            }
        }
    }
}

// A shape cut by the surface's edges has the pixels of the same shape on a larger surface.
TEST(Shapes, ClippedShapesKeepTheirPixelsAndPattern) {
    std::mt19937 random(8);
    constexpr std::int32_t kMargin = 40;
    for (int round = 0; round < 200; ++round) {
        const auto coordinate = [&](std::int32_t size) {
            // For size 20 this gives -40 to 59, which becomes 0 to 99 once kMargin is added. The
            // large surface is 100 wide, so nothing is clipped there and it can serve as the
            // reference.
            return std::int32_t(random() % unsigned(size + 2 * kMargin)) - kMargin;
        };
        const IntPoint a{coordinate(20), coordinate(12)};
        const IntPoint b{coordinate(20), coordinate(12)};
        for (Shape shape : {Shape::Line, Shape::Box, Shape::FilledBox}) {
            Surface small = testing::paperSurface(20, 12);
            Surface large = testing::paperSurface(20 + 2 * kMargin, 12 + 2 * kMargin);
            // The dotted pen also shows where the pattern starts: it has to be counted from the
            // shape's own start, not from the point where the shape enters the surface.
            drawShape(small, shape, a, b, ink(PenStyle::Dotted));
            drawShape(large, shape, {a.x + kMargin, a.y + kMargin}, {b.x + kMargin, b.y + kMargin},
                      ink(PenStyle::Dotted));
            for (std::int32_t y = 0; y < 12; ++y)
                for (std::int32_t x = 0; x < 20; ++x)
                    ASSERT_EQ(small.pixel(x, y), large.pixel(x + kMargin, y + kMargin))
                        << round << ": " << a.x << "," << a.y << " " << b.x << "," << b.y;
        }
    }
}

TEST(Shapes, ReplacingAFilledBoxEqualsDrawingBothBoxes) {
    std::mt19937 random(12);
    const Surface start = testing::randomSurface(21, 15, random);
    for (int round = 0; round < 300; ++round) {
        const auto point = [&] {
            return IntPoint{std::int32_t(random() % 31) - 5, std::int32_t(random() % 25) - 5};
        };
        const IntPoint a = point();
        const IntPoint from = point();
        // An unchanged corner is one of the cases: under the self-undoing operations the two boxes
        // then cancel and the touched rectangle must be empty.
        const IntPoint to = random() % 5 == 0 ? from : point();
        for (RasterOp op :
             {RasterOp::Not, RasterOp::XorPen, RasterOp::NotXorPen, RasterOp::CopyPen}) {
            const Pen pen{0x00C0FFEEu, PenStyle::Solid, op};
            Surface twice = start;
            Surface once = twice;
            twice.drawFilledBox(a, from, pen);
            twice.drawFilledBox(a, to, pen);
            const IntRect touched = once.replaceFilledBox(a, from, to, pen);
            ASSERT_TRUE(testing::samePixels(once, twice)) << round << " op " << int(op);
            // Pixels in both boxes cancel under the self-undoing operations, so only those in
            // exactly one box change. With a at (0,0), from (4,4) and to (6,4), these are columns
            // 5 and 6 of rows 0 to 4, or {5, 0, 2, 5}. CopyPen is left out because it can write a
            // pixel that already has the pen's colour, which changedRect cannot see.
            if (op != RasterOp::CopyPen) {
                EXPECT_EQ(touched, testing::changedRect(start, once)) << round;
            }
        }
    }
}

TEST(Shapes, FarOutsideTouchesNothing) {
    Surface surface = testing::paperSurface(10, 10);
    EXPECT_TRUE(surface.drawLine({-100, -5}, {-1, 30}, ink()).empty());
    // The box surrounds the surface, so all four sides of its outline lie outside; a filled box
    // with these corners would cover everything.
    EXPECT_TRUE(surface.drawBox({-100, -100}, {200, 200}, ink()).empty());
    EXPECT_TRUE(surface.drawFilledBox({11, 0}, {2000000000, 9}, ink()).empty());
    // The ends are 4,000,000,000 apart, more than a signed 32-bit integer holds, so the difference
    // has to be taken in a wider type.
    EXPECT_EQ(surface.drawLine({-2000000000, 5}, {2000000000, 5}, ink()), (IntRect{0, 5, 10, 1}));
    // Comparing the whole surface also proves that the three calls reported as empty wrote
    // nothing.
    EXPECT_TRUE(testing::samePixels(surface, [] {
        Surface expected = testing::paperSurface(10, 10);
        expected.drawLine({0, 5}, {9, 5}, ink());
        return expected;
    }()));
}

} // namespace
} // namespace tavo::gdi
