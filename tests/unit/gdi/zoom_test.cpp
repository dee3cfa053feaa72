/*
 * Checks the arithmetic that splits a picture into tiles for zooming, and the pixels that
 * stretching produces. Sizes, tile counts and rectangles are compared with fixed values, most
 * pixels with a reference that naiveStretch builds one pixel at a time. The order of the tiles
 * matters in that reference, since a tile's target rectangle can reach beyond its own part and
 * later copies overwrite earlier ones. Colours are chosen only when a result is read: colour() is
 * given kBack and kFore, and yields kBoth where reducing has merged the two.
 */
#include "platform/gdi/zoom.h"

#include "tests/unit/gdi/mono_fixtures.h"

#include <gtest/gtest.h>

namespace tavo::gdi {
namespace {

using testing::ColourImage;
using testing::kBack;
using testing::kBoth;
using testing::kFore;

// Four factors reduce, so that several source pixels can fall on one target pixel, and 2 enlarges,
// so that each is repeated.
constexpr float kFactors[] = {0.25f, 0.33f, 0.5f, 0.67f, 2.0f};

// Every tile's full copy in order, each done pixel by pixel.
ColourImage referenceZoom(const MonoBitmap& picture, std::int32_t clientW, std::int32_t clientH,
                          float zoom) {
    const ZoomPlan plan = zoomPlan(picture.width, picture.height, clientW, clientH, zoom);
    // Pixels that no copy reaches keep kBack.
    ColourImage out(plan.width, plan.height, kBack);
    // Tiles are numbered from 1, and their order is part of the result. With the 100 x 50 picture
    // of the ZoomTile test, tile 2 writes columns 17 to 49, and tile 3, whose own part starts at
    // 33, then goes over the end of that.
    for (std::int32_t r = 1; r <= plan.rows; ++r) {
        for (std::int32_t c = 1; c <= plan.columns; ++c) {
            const ZoomTile tile = zoomTile(plan, picture.width, picture.height, zoom, c, r);
            testing::naiveStretch(out, tile.dst, picture, tile.src);
        }
    }
    return out;
}

void expectSameColours(const ZoomedBitmap& zoomed, ColourImage& expected) {
    // A failed ASSERT leaves only this helper, not the test that called it. It keeps the loops
    // from running over two images of different size.
    ASSERT_EQ(zoomed.width, expected.width);
    ASSERT_EQ(zoomed.height, expected.height);
    int wrong = 0;
    for (std::int32_t y = 0; y < expected.height; ++y) {
        for (std::int32_t x = 0; x < expected.width; ++x) {
            // The counter goes up only for pixels that differ. The first five are reported one by
            // one and the rest just counted, which keeps the log short when a whole image is off.
            if (zoomed.colour(x, y, kBack, kFore) != expected.at(x, y) && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y;
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(ZoomPlan, SizesRoundHalfToEvenOnTheSinglePrecisionFactor) {
    struct Case {
        std::int32_t size;
        float zoom;
        std::int32_t expected;
    };
    const Case cases[] = {
        {300, 0.33f, 99},  // 1/3 would give 100
        {300, 0.67f, 201}, // 2/3 would give 200
        {5, 0.5f, 2},      // 2.5 goes to even
        {7, 0.5f, 4},      // 3.5 goes to even
        {2480, 0.25f, 620}, {3508, 0.33f, 1158}, {9999, 2.0f, 19998}, {0, 2.0f, 0},
    };
    // One size serves for both sides, so width and height must round alike: 3508 x 0.33 is about
    // 1157.64 and gives 1158 for each.
    for (const Case& c : cases) {
        const ZoomPlan plan = zoomPlan(c.size, c.size, 100, 100, c.zoom);
        EXPECT_EQ(plan.width, c.expected) << c.size << " x " << c.zoom;
        EXPECT_EQ(plan.height, c.expected) << c.size << " x " << c.zoom;
    }
}

TEST(ZoomPlan, TileCountsFollowTheClientAreaAndSurviveAZeroClient) {
    // The counts are the whole quotient plus one, taken on the picture before zooming: 2480 / 1000
    // gives 2 + 1 columns and 3508 / 700 gives 5 + 1 rows.
    const ZoomPlan plan = zoomPlan(2480, 3508, 1000, 700, 0.5f);
    EXPECT_EQ(plan.columns, 3);
    EXPECT_EQ(plan.rows, 6);
    // An exact division still gets the extra tile: 1000 / 1000 is 1, and one more makes 2.
    const ZoomPlan exact = zoomPlan(1000, 700, 1000, 700, 0.5f);
    EXPECT_EQ(exact.columns, 2);
    EXPECT_EQ(exact.rows, 2);
    // A client side of zero or less gives the count of a side of 1, which is 10 / 1 + 1 = 11.
    const ZoomPlan none = zoomPlan(10, 10, 0, -5, 0.5f);
    EXPECT_EQ(none.columns, 11);
    EXPECT_EQ(none.rows, 11);
}

TEST(ZoomTile, RectanglesSpanFromTheOriginToTheFarEdgeOfTheTile) {
    const ZoomPlan plan = zoomPlan(100, 50, 40, 100, 0.5f);
    ASSERT_EQ(plan.columns, 3);
    ASSERT_EQ(plan.rows, 1);
    // tw = 33.33..., twz = 16.66...
    const ZoomTile second = zoomTile(plan, 100, 50, 0.5f, 2, 1);
    // x is the near edge of the tile, but the width is its far edge measured from 0: 33.33 rounds
    // to 33 and twice that, 66.67, to 67. The target follows the same rule with 16.67 and 33.33.
    EXPECT_EQ(second.src, (IntRect{33, 0, 67, 50}));
    EXPECT_EQ(second.dst, (IntRect{17, 0, 33, 25}));
    // own is the part left to this tile, from 17 up to the far edge 33, so 16 wide. The next tile
    // takes 33 to 50, which is 17, because each edge is rounded by itself.
    EXPECT_EQ(second.own, (IntRect{17, 0, 16, 25}));
    const ZoomTile third = zoomTile(plan, 100, 50, 0.5f, 3, 1);
    // 67 + 100 goes beyond the picture's 100 columns, so a copy from src has to stop at the
    // picture's edge.
    EXPECT_EQ(third.src, (IntRect{67, 0, 100, 50}));
    EXPECT_EQ(third.own, (IntRect{33, 0, 17, 25}));
}

TEST(ZoomTile, OwnRectanglesCoverARegularPictureOnce) {
    const MonoBitmap picture = MonoBitmap::blank(203, 157);
    for (float zoom : kFactors) {
        const ZoomPlan plan = zoomPlan(203, 157, 40, 30, zoom);
        // One counter for each zoomed pixel. At 0.25 the picture becomes 51 x 39, so 1989 counters
        // must each end at 1.
        std::vector<int> hits(std::size_t(plan.width * plan.height), 0);
        for (std::int32_t r = 1; r <= plan.rows; ++r) {
            for (std::int32_t c = 1; c <= plan.columns; ++c) {
                const IntRect own = zoomTile(plan, 203, 157, zoom, c, r).own;
                for (std::int32_t y = own.y; y < own.y + own.h; ++y)
                    for (std::int32_t x = own.x; x < own.x + own.w; ++x)
                        ++hits[std::size_t(y * plan.width + x)];
            }
        }
        // Counting the ones covers both conditions: a pixel left out stays at 0, and one in two
        // tiles reaches 2.
        EXPECT_EQ(std::count(hits.begin(), hits.end(), 1), plan.width * plan.height) << zoom;
    }
}

TEST(ZoomPicture, ManyTilesEqualEveryCopyRunInOrderWithoutSeams) {
    struct Case {
        std::int32_t w, h, clientW, clientH;
        bool blankBands = false;
    };
    const Case cases[] = {
        {203, 157, 40, 30}, // 6 x 6 tiles
        {96, 64, 200, 200}, // one tile
        {128, 40, 64, 20},  // client divides the picture exactly
        {61, 37, 3, 2},     // tiles of a pixel or two: rounding leaves gaps
        {24, 19, 1, 1},     // one tile per pixel
        {333, 17, 50, 16},  {517, 203, 130, 70, true}, // empty rows between bands of strokes
    };
    unsigned seed = 1;
    for (const Case& c : cases) {
        // Each case gets its own seed and so its own strokes, while the five factors share the
        // picture.
        const MonoBitmap picture = testing::strokePicture(c.w, c.h, seed++, c.blankBands);
        for (float zoom : kFactors) {
            SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " in " << c.clientW << "x"
                                              << c.clientH << " at " << zoom);
            // The reference runs each copy in full, overlaps included, so zoomPicture may leave
            // out work only where the final pixels stay the same.
            ColourImage expected = referenceZoom(picture, c.clientW, c.clientH, zoom);
            expectSameColours(zoomPicture(picture, c.clientW, c.clientH, zoom), expected);
        }
    }
}

TEST(ZoomPicture, AlwaysStartsFromThePictureSoFactorsDoNotAccumulate) {
    const MonoBitmap picture = testing::strokePicture(64, 48, 7);
    const ZoomedBitmap doubled = zoomPicture(picture, 30, 30, 2.0f);
    ASSERT_EQ(doubled.width, 128);
    const ZoomedBitmap half = zoomPicture(picture, 30, 30, 0.5f);
    // Halving the doubled bitmap would give 64 columns; 32 shows that this call started from the
    // picture's own 64.
    EXPECT_EQ(half.width, 32);
    EXPECT_EQ(half.height, 24);
    ColourImage expected = referenceZoom(picture, 30, 30, 0.5f);
    expectSameColours(half, expected);
}

TEST(ZoomPicture, ReducingAndsTheDroppedPixels) {
    MonoBitmap picture = MonoBitmap::blank(16, 16);
    // At 0.25 each target pixel stands for a block of 4 x 4. Pixel 5,9 lies in block 5 / 4 = 1, 9
    // / 4 = 2, and this one set pixel among 16 is enough to turn that target pixel into kBoth.
    picture.setPixel(5, 9, true);
    const ZoomedBitmap quarter = zoomPicture(picture, 100, 100, 0.25f);
    ASSERT_EQ(quarter.width, 4);
    for (std::int32_t y = 0; y < 4; ++y) {
        for (std::int32_t x = 0; x < 4; ++x) {
            const std::uint32_t expected = x == 1 && y == 2 ? kBoth : kBack;
            EXPECT_EQ(quarter.colour(x, y, kBack, kFore), expected) << x << "," << y;
        }
    }
    MonoBitmap full = MonoBitmap::blank(8, 8);
    for (std::int32_t y = 0; y < 4; ++y)
        for (std::int32_t x = 0; x < 4; ++x)
            full.setPixel(x, y, true);
    // 8 x 8 becomes 2 x 2. Block 0,0 is all set and gives kFore, block 1,0 is all clear and gives
    // kBack, so neither is a mixture.
    const ZoomedBitmap solid = zoomPicture(full, 100, 100, 0.25f);
    EXPECT_EQ(solid.colour(0, 0, kBack, kFore), kFore);
    EXPECT_EQ(solid.colour(1, 0, kBack, kFore), kBack);
}

TEST(ZoomPicture, EnlargingRepeatsPixelsAndKeepsOnePlane) {
    const MonoBitmap picture = testing::strokePicture(40, 9, 3);
    const ZoomedBitmap zoomed = zoomPicture(picture, 1000, 1000, 2.0f);
    ASSERT_EQ(zoomed.width, 80);
    ASSERT_EQ(zoomed.height, 18);
    // Enlarging merges no pixels, so no target pixel can hold both colours and the anyFore plane
    // alone tells them apart.
    EXPECT_FALSE(zoomed.hasBackPlane());
    // Each source pixel fills a square of 2 x 2: target pixel 7,3 comes from 3,1.
    for (std::int32_t y = 0; y < 18; ++y)
        for (std::int32_t x = 0; x < 80; ++x)
            ASSERT_EQ(zoomed.anyFore.pixel(x, y), picture.pixel(x / 2, y / 2)) << x << "," << y;
}

TEST(ZoomPicture, NoPictureOrNoFactorGivesAnEmptyResult) {
    // An empty picture, like a factor of zero or less, is answered with a bitmap of size 0.
    EXPECT_EQ(zoomPicture(MonoBitmap{}, 100, 100, 2.0f).width, 0);
    const MonoBitmap picture = testing::strokePicture(16, 16, 1);
    EXPECT_EQ(zoomPicture(picture, 100, 100, 0.0f).width, 0);
    EXPECT_EQ(zoomPicture(picture, 100, 100, -1.0f).height, 0);
}

TEST(StretchMono, WritesOnlyInsideTheClipAndWhereSourcePixelsRemain) {
    const MonoBitmap src = testing::strokePicture(30, 20, 11);
    struct Case {
        IntRect dst, srcRect, clip;
    };
    // In the second case the source starts at 10,5 in a picture of 30 x 20, so 20 columns and 15
    // rows remain. At scale one, strokes can then appear only in columns 3 to 22 and rows 2 to 16.
    const Case cases[] = {
        {{0, 0, 15, 10}, {0, 0, 30, 20}, {0, 0, 40, 40}},     // halves into a corner
        {{3, 2, 30, 20}, {10, 5, 30, 20}, {0, 0, 40, 40}},    // source runs off the picture
        {{-5, -4, 50, 44}, {-6, -3, 30, 20}, {2, 1, 25, 30}}, // enlarged and clipped
        {{0, 0, 7, 40}, {0, 0, 30, 20}, {0, 0, 40, 40}},      // reduce across, enlarge down
    };
    for (const Case& c : cases) {
        ZoomedBitmap dst = ZoomedBitmap::blank(40, 40);
        stretchMono(dst, c.dst, src, c.srcRect, c.clip);
        // The reference is stretched without the clip, and only the pixels inside both clip and
        // bitmap are taken over from it. The rest of expected stays kBack, so ink written outside
        // the clip shows as a difference.
        ColourImage full(40, 40, kBack);
        testing::naiveStretch(full, c.dst, src, c.srcRect);
        ColourImage expected(40, 40, kBack);
        const IntRect keep = intersected(c.clip, {0, 0, 40, 40});
        for (std::int32_t y = keep.y; y < keep.y + keep.h; ++y)
            for (std::int32_t x = keep.x; x < keep.x + keep.w; ++x)
                expected.at(x, y) = full.at(x, y);
        expectSameColours(dst, expected);
    }
}

TEST(StretchMono, OverwritesAnEarlierCopyOnlyWhereItWrites) {
    MonoBitmap ink = MonoBitmap::blank(8, 8);
    for (std::int32_t y = 0; y < 8; ++y)
        for (std::int32_t x = 0; x < 8; ++x)
            ink.setPixel(x, y, true);
    ZoomedBitmap dst = ZoomedBitmap::blank(8, 8);
    stretchMono(dst, {0, 0, 8, 8}, ink, {0, 0, 8, 8}, {0, 0, 8, 8});
    const MonoBitmap paper = MonoBitmap::blank(8, 8);
    // The clip is larger than the target, so it is the target rectangle that confines this copy to
    // 2 to 5 on both axes. The paper must replace the ink there, not combine with it, or the
    // square would not come out in kBack.
    stretchMono(dst, {2, 2, 4, 4}, paper, {0, 0, 8, 8}, {0, 0, 8, 8});
    for (std::int32_t y = 0; y < 8; ++y) {
        for (std::int32_t x = 0; x < 8; ++x) {
            const bool inside = x >= 2 && x < 6 && y >= 2 && y < 6;
            EXPECT_EQ(dst.colour(x, y, kBack, kFore), inside ? kBack : kFore) << x << "," << y;
        }
    }
}

} // namespace
} // namespace tavo::gdi
