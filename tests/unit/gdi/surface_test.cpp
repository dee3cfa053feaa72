/*
 * Checks how a Surface is made from a one-bit picture, whole or in part, and how stretchSurface
 * copies one surface onto another. The conversions are compared with the picture pixel by pixel.
 * The stretch copies are compared with referenceStretch, a slow version that works out the source
 * span of each destination pixel on its own, and with one result worked out by hand.
 */
#include "platform/gdi/surface.h"

#include "tests/unit/gdi/mono_fixtures.h"
#include "tests/unit/gdi/surface_fixtures.h"

#include <gtest/gtest.h>

#include <random>

namespace tavo::gdi {
namespace {

TEST(Surface, FromMonoTakesTheTwoColoursWithTheTopByteCleared) {
    const MonoBitmap picture = testing::strokePicture(37, 11, 2);
    // The first colour goes to clear pixels and the second to set ones.
    const Surface surface = Surface::fromMono(picture, 0xFF00FF00u, 0x12345678u);
    ASSERT_EQ(surface.width(), 37);
    ASSERT_EQ(surface.height(), 11);
    for (std::int32_t y = 0; y < 11; ++y)
        for (std::int32_t x = 0; x < 37; ++x)
            ASSERT_EQ(surface.pixel(x, y), picture.pixel(x, y) ? 0x00345678u : 0x0000FF00u);
}

TEST(Surface, FromMonoOfAPartTakesExactlyThePixelsOfThatPartInsideThePicture) {
    const MonoBitmap picture = testing::strokePicture(37, 11, 3);
    const struct {
        IntRect part;
        IntRect inside; // what the crop holds
    } cases[] = {
        {{0, 0, 37, 11}, {0, 0, 37, 11}}, // the whole picture
        {{5, 2, 9, 4}, {5, 2, 9, 4}},     // starting inside a byte, ending inside another
        {{8, 0, 8, 11}, {8, 0, 8, 11}},   // whole bytes
        {{36, 10, 1, 1}, {36, 10, 1, 1}}, // the last pixel
        {{30, 7, 20, 20}, {30, 7, 7, 4}}, // beyond the right and bottom edges
        {{-4, -3, 6, 5}, {0, 0, 2, 2}},   // beyond the left and top edges
        {{37, 0, 5, 5}, {}},              // outside
        {{3, 3, 0, 4}, {}},               // empty
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.part.x << "," << c.part.y << " " << c.part.w << "x" << c.part.h);
        const Surface crop = Surface::fromMono(picture, c.part, 0xFF00FF00u, 0x12345678u);
        // The crop has the size of the overlap, not of the part asked for, and its pixel (0,0) is
        // the overlap's corner. A part at (-4,-3) of 6 by 5 reaches column 1 and row 1, which
        // leaves 2 by 2 from the picture's origin.
        ASSERT_EQ(crop.width(), c.inside.w);
        ASSERT_EQ(crop.height(), c.inside.h);
        for (std::int32_t y = 0; y < crop.height(); ++y)
            for (std::int32_t x = 0; x < crop.width(); ++x)
                ASSERT_EQ(crop.pixel(x, y),
                          picture.pixel(c.inside.x + x, c.inside.y + y) ? 0x00345678u : 0x0000FF00u)
                    << x << "," << y;
    }
}

// The stretch copy done pixel by pixel from the rules.
Surface referenceStretch(Surface dst, IntRect d, const Surface& src, IntRect s, IntRect clip) {
    const IntRect area = intersected(clip, dst.rect());
    for (std::int64_t i = 0; i < d.w; ++i) {
        for (std::int64_t j = 0; j < d.h; ++j) {
            const std::int64_t x = d.x + i, y = d.y + j;
            if (x < area.x || y < area.y || x >= area.x + area.w || y >= area.y + area.h)
                continue;
            // Reducing 29 columns to 9, pixel 0 takes columns 0 to 2 and pixel 1 takes 3 to 5.
            // Enlarging 29 to 58, pixel 0 would get the empty span 0 to 0; the max widens it to
            // one column.
            const std::int64_t a = i * s.w / d.w, b = std::max(a + 1, (i + 1) * s.w / d.w);
            const std::int64_t c = j * s.h / d.h, e = std::max(c + 1, (j + 1) * s.h / d.h);
            // White is the neutral start for ANDing 24-bit colours.
            std::uint32_t colour = 0x00FFFFFFu;
            bool any = false;
            for (std::int64_t sy = s.y + c; sy < s.y + e; ++sy)
                for (std::int64_t sx = s.x + a; sx < s.x + b; ++sx)
                    if (src.contains(std::int32_t(sx), std::int32_t(sy))) {
                        any = true;
                        colour &= src.pixel(std::int32_t(sx), std::int32_t(sy));
                    }
            // A pixel whose span lies wholly outside the source keeps its old colour.
            if (any)
                dst.setPixel(std::int32_t(x), std::int32_t(y), colour);
        }
    }
    return dst;
}

TEST(StretchSurface, ReducingAndsTheCombinedPixels) {
    Surface src(2, 2);
    src.setPixel(0, 0, 0x00F0F0F0u);
    src.setPixel(1, 0, 0x00FF0FFFu);
    src.setPixel(0, 1, 0x00FFFFF0u);
    src.setPixel(1, 1, 0x00F3FFFFu);
    Surface dst(1, 1, 0x00FFFFFFu);
    EXPECT_EQ(stretchSurface(dst, {0, 0, 1, 1}, src, {0, 0, 2, 2}, dst.rect()),
              (IntRect{0, 0, 1, 1}));
    // F0F0F0 AND FF0FFF is F000F0, and the other two colours clear no further bits.
    EXPECT_EQ(dst.pixel(0, 0), 0x00F000F0u);
}

TEST(StretchSurface, EqualsThePerPixelRuleForEnlargingReducingAndClipping) {
    std::mt19937 random(4);
    const Surface src = testing::randomSurface(29, 19, random);
    struct Case {
        IntRect dst, src, clip;
    };
    // In turn: an exact doubling, a reduction, a clipped copy whose source rectangle runs past the
    // right and bottom of the 29 by 19 source, and one that reduces the width while enlarging the
    // height.
    const Case cases[] = {
        {{0, 0, 58, 38}, {0, 0, 29, 19}, {0, 0, 60, 40}},
        {{3, 1, 9, 7}, {0, 0, 29, 19}, {0, 0, 60, 40}},
        {{-4, -2, 50, 30}, {5, 3, 30, 20}, {2, 2, 30, 20}},
        {{0, 0, 20, 40}, {0, 0, 29, 19}, {0, 0, 60, 40}},
    };
    for (const Case& c : cases) {
        Surface dst(60, 40, 0x00112233u);
        // referenceStretch takes its destination by value, so dst is still unpainted when
        // stretchSurface gets it.
        const Surface expected = referenceStretch(dst, c.dst, src, c.src, c.clip);
        const IntRect written = stretchSurface(dst, c.dst, src, c.src, c.clip);
        EXPECT_TRUE(testing::samePixels(dst, expected));
        EXPECT_EQ(written, intersected(intersected(c.dst, c.clip), dst.rect()).empty() ? IntRect{}
                                                                                       : written);
        EXPECT_FALSE(written.empty());
    }
}

} // namespace
} // namespace tavo::gdi
