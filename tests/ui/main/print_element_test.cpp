// The work surface as the print command puts it on the page: the bits of the picture and of the
// tiles that keep them as they are, and a pixel of another colour foreground where it is nearer
// the picture's foreground.
#include "ui/main/print_element.h"

#include <gtest/gtest.h>

#include <random>

namespace tavo::printing {
namespace {

TEST(WorkSurfaceElement, GivesEveryPixelOfTheTilesInEitherFormAndOfThePictureBetweenThem) {
    auto picture = std::make_shared<picture::MonoPicture>();
    picture->bitmap = gdi::MonoBitmap::blank(300, 40);
    std::mt19937 random(5);
    for (int i = 0; i < 900; ++i) {
        picture->bitmap.setPixel(std::int32_t(random() % 300), std::int32_t(random() % 40), true);
    }
    picture->backColour = PaletteColour{0x00FFFFE0}; // light yellow
    picture->foreColour = PaletteColour{0x000000FF}; // blue
    const std::uint32_t back = toScreen(picture->backColour).value;
    const std::uint32_t fore = toScreen(picture->foreColour).value;
    for (const std::int32_t tile : {8, 13, 256}) {
        SCOPED_TRACE(::testing::Message() << "tiles of " << tile);
        gdi::TiledSurface pixels(std::shared_ptr<const gdi::MonoBitmap>(picture, &picture->bitmap),
                                 back, fore, tile);
        pixels.drawShape(gdi::Shape::Line, {3, 2}, {120, 37}, {fore});
        pixels.drawShape(gdi::Shape::FilledBox, {150, 5}, {170, 30}, {0x00200000u}); // darker
        pixels.drawShape(gdi::Shape::Box, {200, 1}, {280, 20}, {0x00F0F0F0u});       // lighter
        const print::MonoElement element = workSurfaceElement(picture, pixels);
        ASSERT_EQ(element.width, 300);
        constexpr std::size_t kStride = 40;
        std::vector<std::uint8_t> rows(kStride * 40, 0xAA);
        element.rows(0, 20, rows.data(), kStride);
        element.rows(20, 20, rows.data() + 20 * kStride, kStride);
        for (std::int32_t y = 0; y < 40; ++y) {
            for (std::int32_t x = 0; x < 300; ++x) {
                std::uint32_t colour = 0;
                pixels.read({x, y, 1, 1}, &colour, 1);
                const bool expected =
                    colour == fore || (colour != back && nearerFore(colour, back, fore));
                const bool printed =
                    (rows[std::size_t(y) * kStride + std::size_t(x / 8)] >> (7 - x % 8)) & 1;
                ASSERT_EQ(printed, expected) << x << "," << y;
            }
        }
    }
}

} // namespace
} // namespace tavo::printing
