/*
 * Checks that a rendered part of a zoomed picture equals the same part cut from the whole zoom.
 * The first test builds the whole picture with zoomPicture as the reference, gives a ZoomView the
 * same picture, client size and factor, and compares the two colour by colour over a set of
 * rectangles. The second checks that a null picture or a zero factor gives an empty view.
 */
#include "platform/gdi/zoom_view.h"

#include "tests/unit/gdi/mono_fixtures.h"

#include <gtest/gtest.h>

namespace tavo::gdi {
namespace {

using testing::kBack;
using testing::kFore;

// Parts that start and end inside tiles, across their edges, on the view's edges and beyond
// them, a pixel or a row alone, and the whole view.
std::vector<IntRect> partsOf(std::int32_t w, std::int32_t h) {
    // The rectangles are not clipped here, and a small zoom can leave some of them empty or mostly
    // outside. The caller clips them before it compares.
    return {{0, 0, w, h},
            {1, 1, w - 2, h - 2},
            {w / 3, h / 4, w / 2, h / 3},
            {w - 1, h - 1, 1, 1},
            {0, h / 2, w, 1},
            {w / 2, 0, 1, h},
            {-5, -3, 20, 11},
            {w - 7, h - 4, 30, 30},
            {63, 5, 66, 3},
            {w / 2 - 64, 2, 129, h - 4}};
}

TEST(ZoomView, EveryPartIsThatPartOfTheWholeZoom) {
    struct Case {
        std::int32_t w, h, clientW, clientH;
    };
    const Case cases[] = {
        {203, 157, 40, 30}, // 6 x 6 tiles
        {61, 37, 3, 2},     // tiles of a pixel or two: rounding leaves gaps between copies
        {24, 19, 1, 1},     // one tile per pixel
        {517, 203, 130, 70},
        {300, 40, 300, 40}, // the client divides the picture exactly: a tile of nothing
    };
    unsigned seed = 1;
    for (const Case& c : cases) {
        // The first picture gets seed 2, so the flag in the last argument alternates from case to
        // case, beginning with true.
        ++seed;
        auto picture = std::make_shared<const MonoBitmap>(
            testing::strokePicture(c.w, c.h, seed, seed % 2 == 0));
        for (float zoom : {0.25f, 0.33f, 0.5f, 0.67f, 2.0f}) {
            const ZoomedBitmap whole = zoomPicture(*picture, c.clientW, c.clientH, zoom);
            const ZoomView view(picture, c.clientW, c.clientH, zoom);
            ASSERT_EQ(view.width(), whole.width);
            ASSERT_EQ(view.height(), whole.height);
            for (const IntRect& asked : partsOf(whole.width, whole.height)) {
                SCOPED_TRACE(::testing::Message()
                             << c.w << "x" << c.h << " in " << c.clientW << "x" << c.clientH
                             << " at " << zoom << ", part " << asked.x << "," << asked.y << " "
                             << asked.w << "x" << asked.h);
                // render gets the unclipped rectangle and has to clip it itself. For {-5, -3, 20,
                // 11} on a large enough zoom the result is 15 x 8, and its pixel 0,0 is the view's
                // 0,0.
                const IntRect part = intersected(asked, {0, 0, whole.width, whole.height});
                const ZoomedBitmap pixels = view.render(asked);
                ASSERT_EQ(pixels.width, part.w);
                ASSERT_EQ(pixels.height, part.h);
                int wrong = 0;
                for (std::int32_t y = 0; y < part.h; ++y) {
                    for (std::int32_t x = 0; x < part.w; ++x) {
                        // The counter moves only on a mismatch, because the comparison stands
                        // before the &&. Only the first three wrong pixels are listed, and the
                        // check after the loops reports the total.
                        if (pixels.colour(x, y, kBack, kFore) !=
                                whole.colour(part.x + x, part.y + y, kBack, kFore) &&
                            ++wrong <= 3)
                            ADD_FAILURE() << "pixel " << part.x + x << "," << part.y + y;
                    }
                }
                EXPECT_EQ(wrong, 0);
            }
        }
    }
}

TEST(ZoomView, NoPictureOrNoFactorShowsNothing) {
    EXPECT_EQ(ZoomView(nullptr, 100, 100, 2.0f).width(), 0);
    auto picture = std::make_shared<const MonoBitmap>(testing::strokePicture(16, 16, 1));
    const ZoomView none(picture, 100, 100, 0.0f);
    EXPECT_EQ(none.height(), 0);
    EXPECT_EQ(none.render({0, 0, 10, 10}).width, 0);
}

} // namespace
} // namespace tavo::gdi
