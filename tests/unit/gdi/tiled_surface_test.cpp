#include "platform/gdi/tiled_surface.h"

#include "tests/unit/gdi/mono_fixtures.h"

#include <gtest/gtest.h>

#include <random>

namespace tavo::gdi {
namespace {

constexpr std::uint32_t kBack = 0x00F0E0D0u;
constexpr std::uint32_t kFore = 0x00102030u;

// Every pixel of the tiled surface, read in one piece.
std::vector<std::uint32_t> pixelsOf(const TiledSurface& tiled) {
    std::vector<std::uint32_t> all(std::size_t(tiled.width()) * std::size_t(tiled.height()));
    tiled.read({0, 0, tiled.width(), tiled.height()}, all.data(), std::size_t(tiled.width()));
    return all;
}

std::vector<std::uint32_t> pixelsOf(const Surface& surface) {
    return {surface.row(0), surface.row(0) + std::size_t(surface.width()) * surface.height()};
}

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
    std::mt19937 random(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " in tiles of " << c.tile);
        auto picture =
            std::make_shared<const MonoBitmap>(testing::strokePicture(c.w, c.h, unsigned(c.w)));
        TiledSurface tiled(picture, kBack, kFore, c.tile);
        Surface whole = Surface::fromMono(*picture, kBack, kFore);
        ASSERT_EQ(pixelsOf(tiled), pixelsOf(whole));
        for (int step = 0; step < 300; ++step) {
            const Pen& pen = pens[random() % 4];
            const IntPoint a = randomPoint(random, c.w, c.h);
            const IntPoint b = randomPoint(random, c.w, c.h);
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
        // A flood fill works on the whole surface and goes on from there.
        const IntPoint start{c.w / 2, c.h / 2};
        EXPECT_EQ(tiled.floodFill(start, kFore, 0x00ABCDEFu),
                  whole.floodFill(start, kFore, 0x00ABCDEFu));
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
    EXPECT_EQ(tiled.tilesMade(), 1u);
    tiled.drawShape(Shape::Box, {10, 10}, {20, 12}, {});
    EXPECT_EQ(tiled.tilesMade(), 2u) << "the box's corners span two tiles";
    tiled.drawShape(Shape::Line, {-50, -50}, {-1, -1}, {});
    EXPECT_EQ(tiled.tilesMade(), 2u) << "a shape outside the surface touches none";
}

TEST(TiledSurface, WithoutAPictureTilesStartInThePlainColour) {
    TiledSurface tiled(20, 10, 0x00123456u, 8);
    Surface whole(20, 10, 0x00123456u);
    EXPECT_EQ(tiled.drawShape(Shape::FilledBox, {5, 2}, {17, 8}, {0x00FF0000u}),
              drawShape(whole, Shape::FilledBox, {5, 2}, {17, 8}, {0x00FF0000u}));
    EXPECT_EQ(pixelsOf(tiled), pixelsOf(whole));
    EXPECT_TRUE(TiledSurface(0, 5, 0).isNull());
}

} // namespace
} // namespace tavo::gdi
