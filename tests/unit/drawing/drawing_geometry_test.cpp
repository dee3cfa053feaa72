/*
 * Rounds positions to pixels and works out which rectangles to repaint after a shape is drawn,
 * both checked here against fixed tables and real drawings. The repaint tests start from a surface
 * of zeros and draw with colour 1, so a non-zero pixel is one that changed. They then ask that
 * each such pixel is covered and that the rectangles stay inside the surface and do not grow
 * needlessly large.
 */
#include "ui/main/drawing_geometry.h"

#include "platform/gdi/surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace tavo::drawing {
namespace {

TEST(ToPixel, RoundsToNearestWithHalvesToEven) {
    // Positions beyond the 32-bit range stop at its ends, and NaN gives 0. Halves go to the even
    // neighbour on both sides of zero: 2.5 to 2, 3.5 to 4, -1.5 to -2.
    const struct {
        float position;
        std::int32_t pixel;
    } cases[] = {
        {0.0f, 0},
        {2.4f, 2},
        {2.5f, 2},
        {3.5f, 4},
        {-0.5f, 0},
        {-1.5f, -2},
        {-2.6f, -3},
        {1e20f, std::numeric_limits<std::int32_t>::max()},
        {-1e20f, std::numeric_limits<std::int32_t>::min()},
        {std::nanf(""), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toPixel(c.position), c.pixel) << c.position;
    }
}

bool covered(const std::vector<gdi::IntRect>& rects, std::int32_t x, std::int32_t y) {
    for (const gdi::IntRect& r : rects) {
        // The right and bottom edges are exclusive, so a rectangle of width or height 0 covers
        // nothing.
        if (x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h) {
            return true;
        }
    }
    return false;
}

// Every pixel the surface's own drawing changes must lie in a repaint rectangle.
TEST(RepaintRects, CoverEveryPixelTheShapeChanges) {
    const struct {
        Shape shape;
        gdi::IntPoint a, b;
    } cases[] = {
        {Shape::Line, {3, 7}, {290, 181}},    {Shape::Line, {290, 7}, {3, 181}},
        {Shape::Line, {5, 190}, {40, 2}},     {Shape::Line, {-50, -20}, {350, 230}},
        {Shape::Line, {10, 10}, {299, 11}},   {Shape::Line, {150, 0}, {150, 199}},
        {Shape::Box, {280, 190}, {4, 9}},     {Shape::Box, {-10, 50}, {100, 400}},
        {Shape::FilledBox, {30, 40}, {9, 2}}, {Shape::Line, {0, 0}, {299, 199}},
    };
    const gdi::IntRect bounds{0, 0, 300, 200};
    std::vector<gdi::IntRect> rects;
    for (const auto& c : cases) {
        // A fresh surface for each case keeps the shapes apart; XorPen turns 0 into 0 xor 1 = 1.
        gdi::Surface surface(bounds.w, bounds.h, 0);
        gdi::drawShape(surface, c.shape, c.a, c.b,
                       {1, gdi::PenStyle::Solid, gdi::RasterOp::XorPen});
        repaintRects(c.shape, c.a, c.b, bounds, rects);
        std::int64_t area = 0;
        for (const gdi::IntRect& r : rects) {
            ASSERT_EQ(gdi::intersected(r, bounds), r) << "outside the bounds";
            // Widened before the multiplication. Overlapping rectangles count twice, so overlap
            // also uses up the limit below.
            area += std::int64_t(r.w) * r.h;
        }
        std::int64_t changed = 0;
        for (std::int32_t y = 0; y < bounds.h; ++y) {
            for (std::int32_t x = 0; x < bounds.w; ++x) {
                if (surface.pixel(x, y) != 0) {
                    ++changed;
                    ASSERT_TRUE(covered(rects, x, y))
                        << "(" << x << ", " << y << ") of shape " << int(c.shape) << " from ("
                        << c.a.x << ", " << c.a.y << ")";
                }
            }
        }
        // Outlines and slanted lines are repainted along themselves (a slanted line in
        // stretches of 32 pixels), not over their bounding rectangle.
        if (c.shape != Shape::FilledBox) {
            // The line from (0, 0) to (299, 199) changes about 300 pixels, which allows 40 * 300 +
            // 400 = 12400, while its bounding rectangle has 60000.
            EXPECT_LT(area, 40 * changed + 400) << "shape from (" << c.a.x << ", " << c.a.y << ")";
        }
    }
}

TEST(RepaintRects, AreEmptyForAShapeOutsideTheBounds) {
    // Starts non-empty to show that the call replaces what the vector held before.
    std::vector<gdi::IntRect> rects{{1, 1, 1, 1}};
    repaintRects(Shape::Box, {-20, -20}, {-5, -3}, {0, 0, 50, 50}, rects);
    EXPECT_TRUE(rects.empty());
    repaintRects(Shape::Line, {0, 0}, {10, 10}, {}, rects);
    EXPECT_TRUE(rects.empty());
}

// With an operation that undoes itself the rectangles hold exactly the pixels that change,
// each once; with R2_COPYPEN they hold at least those.
TEST(ReplaceRepaintRects, HoldThePixelsOfOneBoxButNotBoth) {
    std::mt19937 random(9);
    const gdi::IntRect bounds{0, 0, 30, 20};
    std::vector<gdi::IntRect> rects;
    for (int round = 0; round < 500; ++round) {
        const auto point = [&] {
            // x runs from -7 to 36 and y from -7 to 26, so points fall beyond each edge of the 30
            // x 20 bounds.
            return gdi::IntPoint{std::int32_t(random() % 44) - 7, std::int32_t(random() % 34) - 7};
        };
        const gdi::IntPoint a = point();
        const gdi::IntPoint from = point();
        // About one round in six does not move the corner; the XorPen pass must then report no
        // area at all.
        const gdi::IntPoint to = random() % 6 == 0 ? from : point();
        for (gdi::RasterOp op : {gdi::RasterOp::XorPen, gdi::RasterOp::CopyPen}) {
            gdi::Surface surface(bounds.w, bounds.h, 0);
            const gdi::IntRect touched =
                surface.replaceFilledBox(a, from, to, {1, gdi::PenStyle::Solid, op});
            // The bounds are not passed, so touched is the only argument that can tell the call
            // where the surface ends.
            replaceRepaintRects(a, from, to, gdi::undoesItself(op), touched, rects);
            std::int64_t area = 0;
            for (const gdi::IntRect& r : rects) {
                ASSERT_EQ(gdi::intersected(r, bounds), r) << round;
                area += std::int64_t(r.w) * r.h;
            }
            std::int64_t changed = 0;
            for (std::int32_t y = 0; y < bounds.h; ++y) {
                for (std::int32_t x = 0; x < bounds.w; ++x) {
                    if (surface.pixel(x, y) != 0) {
                        ++changed;
                        ASSERT_TRUE(covered(rects, x, y)) << round << ": " << x << "," << y;
                    }
                }
            }
            if (gdi::undoesItself(op)) {
                // As every changed pixel is already known to be covered, an equal sum leaves no
                // room for overlap or for an unchanged pixel.
                EXPECT_EQ(area, changed) << round;
            }
        }
    }
}

} // namespace
} // namespace tavo::drawing
