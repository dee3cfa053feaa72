/*
 * Checks how a Surface is made from a one-bit picture, whole or cropped: set bits take the second
 * colour, clear bits the first, and a crop keeps just the part inside the picture.
 */
#include "platform/gdi/surface.h"

#include "tests/unit/gdi/mono_fixtures.h"

#include <gtest/gtest.h>

namespace tavo::gdi {
namespace {

TEST(Surface, FromMonoTakesTheTwoColoursWithTheTopByteCleared) {
    // A width of 37 is four bytes and 5 bits, so every row ends inside a byte.
    const MonoBitmap picture = testing::strokePicture(37, 11, 2);
    const Surface surface = Surface::fromMono(picture, 0xFF00FF00u, 0x12345678u);
    ASSERT_EQ(surface.width(), 37);
    ASSERT_EQ(surface.height(), 11);
    for (std::int32_t y = 0; y < 11; ++y)
        for (std::int32_t x = 0; x < 37; ++x)
            ASSERT_EQ(surface.pixel(x, y), picture.pixel(x, y) ? 0x00345678u : 0x0000FF00u);
}

TEST(Surface, FromMonoOfAPartTakesExactlyThePixelsOfThatPartInsideThePicture) {
    const MonoBitmap picture = testing::strokePicture(37, 11, 3);
    // The part is cut to the picture before anything is copied: {30, 7, 20, 20} leaves 37 - 30 = 7
    // by 11 - 7 = 4 pixels.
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
        ASSERT_EQ(crop.width(), c.inside.w);
        ASSERT_EQ(crop.height(), c.inside.h);
        // Pixel (0, 0) of the crop is the corner of inside, not of part, which matters when part
        // starts at negative coordinates. Where nothing is left, both sizes are 0 and the loops do
        // not run.
        for (std::int32_t y = 0; y < crop.height(); ++y)
            for (std::int32_t x = 0; x < crop.width(); ++x)
                ASSERT_EQ(crop.pixel(x, y),
                          picture.pixel(c.inside.x + x, c.inside.y + y) ? 0x00345678u : 0x0000FF00u)
                    << x << "," << y;
    }
}

} // namespace
} // namespace tavo::gdi
