/*
 * Checks the shrinking of a picture that arrives one row at a time. fittedSize picks the target
 * size, RowReducer combines source rows and reports when a target row is complete, and
 * reducedColour turns the combined state of a pixel into a colour. The reference is the viewer's
 * own stretch copy: the same random bits go through both, and the results must agree pixel by
 * pixel. A last test follows a single dark pixel through a strong reduction.
 */
#include "core/bid_rows.h"

#include "platform/gdi/zoom.h"

#include <gtest/gtest.h>

#include <random>

namespace tavo {
namespace {

TEST(FittedSize, KeepsProportionsAndNeverEnlarges) {
    struct Case {
        PixelSize picture;
        std::int32_t side;
        PixelSize expected;
    };
    // The longer side becomes the square's side and the other is scaled and rounded: 9999 * 256 /
    // 100000 = 25.6 gives 26, and 300 * 128 / 504 = 76.2 gives 76. For 8 by 20000 the width would
    // come to 0.1 and is raised to 1. An empty picture stays empty.
    const Case cases[] = {
        {{99999 + 1, 9999}, 256, {256, 26}}, // the largest picture (width rounded up)
        {{504, 300}, 128, {128, 76}},        {{300, 504}, 128, {76, 128}},
        {{64, 40}, 256, {64, 40}},   // smaller than the square: as it is
        {{8, 20000}, 256, {1, 256}}, // a side never falls to 0
        {{256, 256}, 256, {256, 256}},       {{0, 10}, 256, {0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fittedSize(c.picture, c.side), c.expected)
            << c.picture.width << " x " << c.picture.height << " in " << c.side;
    }
}

TEST(ReducedColour, IsTheAndOfTheColoursCombined) {
    EXPECT_EQ(reducedColour(ReducedPixel::Back, 0xFFFFFF, 0x000000), 0xFFFFFFu);
    EXPECT_EQ(reducedColour(ReducedPixel::Fore, 0xFFFFFF, 0x000000), 0x000000u);
    EXPECT_EQ(reducedColour(ReducedPixel::Both, 0xFFFFFF, 0x000000), 0x000000u);
    // Bitwise, byte by byte: FF & 0F leaves 0F in the middle and 0F & FF leaves 0F in the lowest
    // byte. With black and white, a mixed pixel therefore turns black.
    EXPECT_EQ(reducedColour(ReducedPixel::Both, 0x00FF0F, 0x0F0FFF), 0x000F0Fu);
}

// Reduces a random picture both ways: row by row, and with the viewer's stretch copy into a
// picture of the target size. Every pixel must agree.
void expectReductionAsTheViewer(std::int32_t width, std::int32_t height, PixelSize target,
                                double density, std::uint32_t seed) {
    const auto layout = layoutFor(width, height);
    ASSERT_TRUE(layout);
    // The seed fixes the sequence of bits, so a failing picture comes back on the next run.
    std::mt19937 random(seed);
    std::bernoulli_distribution fore(density);
    gdi::MonoBitmap picture = gdi::MonoBitmap::blank(layout->width, layout->height);
    // Rows lie end to end without BMP fill bytes and start out zero, meaning all back colour.
    std::vector<std::uint8_t> rows(std::size_t(layout->rowBytes) * std::size_t(layout->height));
    for (std::int32_t y = 0; y < layout->height; ++y) {
        for (std::int32_t x = 0; x < layout->width; ++x) {
            if (fore(random)) {
                picture.setPixel(x, y, true);
                // The highest bit is the leftmost pixel: x = 10 sets 0x20 in byte 1.
                rows[std::size_t(y) * layout->rowBytes + std::size_t(x >> 3)] |=
                    std::uint8_t(0x80 >> (x & 7));
            }
        }
    }
    gdi::ZoomedBitmap viewer = gdi::ZoomedBitmap::blank(target.width, target.height);
    gdi::stretchMono(viewer, {0, 0, target.width, target.height}, picture,
                     {0, 0, layout->width, layout->height}, {0, 0, target.width, target.height});
    // Has to come before the loop below reads anyBack.
    viewer.makeBackPlane();

    RowReducer reducer(*layout, target);
    std::int32_t rowsDone = 0;
    for (std::int32_t y = 0; y < layout->height; ++y) {
        const auto done = reducer.addRow(rows.data() + std::size_t(y) * layout->rowBytes);
        // Most source rows of a strong reduction only add to the target row in progress. A value
        // appears when a source row completes one, and row() then holds its pixels.
        if (!done) {
            continue;
        }
        // Target rows must come out in order, with none skipped or repeated.
        ASSERT_EQ(*done, rowsDone);
        ++rowsDone;
        for (std::int32_t x = 0; x < target.width; ++x) {
            const bool anyFore = viewer.anyFore.pixel(x, *done);
            const bool anyBack = viewer.anyBack.pixel(x, *done);
            const ReducedPixel expected = anyFore && anyBack ? ReducedPixel::Both
                                          : anyFore          ? ReducedPixel::Fore
                                                             : ReducedPixel::Back;
            ASSERT_EQ(reducer.row()[std::size_t(x)], expected)
                << "pixel " << x << ", " << *done << " of " << width << " x " << height
                << " reduced to " << target.width << " x " << target.height;
        }
    }
    // Without this, a reducer that never finished a row would pass, as the checks in the loop
    // would not run.
    EXPECT_EQ(rowsDone, target.height);
}

TEST(RowReducer, CombinesPixelsAsTheViewersStretchCopy) {
    struct Case {
        std::int32_t width, height;
        PixelSize target;
        double density;
    };
    // Spans within a byte, across bytes, across 64-bit words, and of one pixel; sparse
    // pictures, where a single dark pixel must survive, and dense ones.
    const Case cases[] = {
        {64, 40, {64, 40}, 0.5},      {64, 40, {13, 7}, 0.5},       {64, 40, {1, 1}, 0.01},
        {520, 300, {128, 74}, 0.002}, {520, 300, {128, 74}, 0.998}, {1000, 9, {37, 9}, 0.01},
        {8, 500, {8, 3}, 0.01},       {200, 200, {199, 101}, 0.3},
    };
    std::uint32_t seed = 1;
    for (const Case& c : cases) {
        // A new seed for each case, so no two cases start from the same random sequence.
        expectReductionAsTheViewer(c.width, c.height, c.target, c.density, seed++);
    }
}

TEST(RowReducer, OneDarkPixelStaysVisible) {
    const auto layout = layoutFor(4096, 4096);
    ASSERT_TRUE(layout);
    std::vector<std::uint8_t> row(layout->rowBytes);
    RowReducer reducer(*layout, {16, 16});
    int darkSeen = 0;
    for (std::int32_t y = 0; y < layout->height; ++y) {
        // The buffer is reused, so the dark bit of row 3000 would otherwise carry over into the
        // rows after it.
        std::fill(row.begin(), row.end(), 0);
        if (y == 3000) {
            row[3000 / 8] = 0x80 >> (3000 % 8);
        }
        if (const auto done = reducer.addRow(row.data())) {
            for (std::int32_t x = 0; x < 16; ++x) {
                darkSeen += reducer.row()[std::size_t(x)] != ReducedPixel::Back;
                // Each target pixel covers 256 by 256 source pixels, and 3000 * 16 / 4096 = 11 in
                // whole numbers. That square has back pixels as well as the dark one, hence Both.
                if (*done == 3000 * 16 / 4096 && x == 3000 * 16 / 4096) {
                    EXPECT_EQ(reducer.row()[std::size_t(x)], ReducedPixel::Both);
                }
            }
        }
    }
    // Counts over all 256 target pixels: 0 would mean the dark pixel was lost, more than 1 that it
    // spread.
    EXPECT_EQ(darkSeen, 1);
}

} // namespace
} // namespace tavo
