/*
 * Checks how the window zooms its picture: the size of the zoomed element, its pixels and the
 * colours painted on screen. A test loads a generated picture, fires a zoom action or calls
 * ZoomPicture, then compares the zoom surface's image with one computed from the loaded picture or
 * from the generating pattern. Some expected images depend on the client size, so the 257 x 160
 * that startOn gives by default has to match the numbers handed to the gdi functions.
 */
#include "platform/gdi/zoom.h"
#include "tests/ui/main/window_fixture.h"

namespace tavo::test {
namespace {

class ZoomTest : public WindowTest {
protected:
    // The picture is dereferenced directly, so shownPicture is for use after startOn has loaded
    // one.
    ZoomSurface& zoomSurface() const { return *element<ZoomSurface>("TMPPIC"); }
    const picture::MonoPicture& shownPicture() const {
        return *element<MonoPictureWidget>("Image1")->picture();
    }
    // Every pixel of the zoom surface's image in the picture's colours.
    static std::vector<std::uint32_t> colours(const gdi::ZoomedBitmap& image) {
        // Comparing colours instead of the image's internal bitmaps tests what a viewer would see;
        // black and white stand in for foreground and background.
        std::vector<std::uint32_t> all;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                all.push_back(image.colour(x, y, 0x00FFFFFF, 0));
            }
        }
        return all;
    }
};

// Two of every seven pixels in a row are foreground, and each row is shifted two to the left: row
// 0 starts a stripe at x = 0, row 1 at x = 5, since 5 + 2 = 7. A dropped or repeated column or row
// therefore displaces the stripes.
bool diagonalStripes(int x, int y) {
    return (x + 2 * y) % 7 < 2;
}

TEST_F(ZoomTest, FactorsDoNotAccumulate) {
    startOn(bidPicture(200, 120, diagonalStripes));
    action("BAI2")->trigger();
    EXPECT_EQ(zoomSurface().size(), QSize(400, 240));
    // Half is taken of the loaded 200 x 120 picture, giving 100 x 60; half of the doubled picture
    // would be 200 x 120 again.
    action("BAI1_2")->trigger();
    EXPECT_EQ(zoomSurface().size(), QSize(100, 60));
    EXPECT_EQ(colours(zoomSurface().image()),
              colours(gdi::zoomPicture(shownPicture().bitmap, 257, 160, 0.5f)));
}

TEST_F(ZoomTest, ThirdAndOneAndAHalfAre033And067) {
    startOn(blankBid(304, 300));
    action("BAI1_3")->trigger();
    // 304 x 0.33 = 100.32 and 300 x 0.33 = 99.000004, where 1/3 would give 101 and 100.
    EXPECT_EQ(zoomSurface().size(), QSize(100, 99));
    // The rule's maximum goes negative when the zoomed picture is narrower than the client area:
    // 100.32 - 257 + 17 = -139.68, rounded to -140.
    EXPECT_EQ(hbar()->ruleMaximum(), int(std::nearbyint(304 * double(0.33f) - 257 + 17)));
    action("BAI1_15")->trigger();
    // 304 x 0.67 = 203.68 and 300 x 0.67 = 201.000005, where 2/3 would give 203 and 200.
    EXPECT_EQ(zoomSurface().size(), QSize(204, 201));
    action("BAI1_4")->trigger();
    EXPECT_EQ(zoomSurface().size(), QSize(76, 75));
}

TEST_F(ZoomTest, PictureOfSeveralTilesShowsNoSeam) {
    // 3 x 4 tiles of 200 x 120 pixels in a 257 x 160 client area: whole tile sizes, so
    // enlarging by 2 must repeat every pixel exactly, across the tiles' edges too.
    const int width = 600, height = 480;
    startOn(bidPicture(width, height, diagonalStripes));
    action("BAI2")->trigger();
    const gdi::ZoomedBitmap& zoomed = zoomSurface().image();
    ASSERT_EQ(zoomed.width, 2 * width);
    ASSERT_EQ(zoomed.height, 2 * height);
    for (int y = 0; y < zoomed.height; ++y) {
        for (int x = 0; x < zoomed.width; ++x) {
            // Halving the coordinates maps each 2 x 2 block back to its source pixel. ASSERT stops
            // at the first wrong pixel, which keeps a shifted tile from reporting thousands.
            ASSERT_EQ(zoomed.anyFore.pixel(x, y), diagonalStripes(x / 2, y / 2)) << x << "," << y;
        }
    }
}

// Three rows of tiles share a height of 400, which 3 does not divide, so the tiles' edges do not
// fall on whole pixels here. The reference image is put together one tile at a time and must equal
// the window's at every factor.
TEST_F(ZoomTest, EqualsTheTileByTileCopies) {
    const int width = 600, height = 400;
    startOn(bidPicture(width, height, diagonalStripes));
    for (float zoom : {0.25f, 0.33f, 0.5f, 0.67f, 2.0f}) {
        SCOPED_TRACE(zoom);
        window->ZoomPicture(zoom);
        const gdi::ZoomPlan plan = gdi::zoomPlan(width, height, 257, 160, zoom);
        ASSERT_EQ(plan.columns, 3);
        ASSERT_EQ(plan.rows, 3);
        gdi::ZoomedBitmap reference = gdi::ZoomedBitmap::blank(plan.width, plan.height);
        // Tiles are numbered from 1, in rows as well as in columns.
        for (int row = 1; row <= plan.rows; ++row) {
            for (int column = 1; column <= plan.columns; ++column) {
                const gdi::ZoomTile tile = gdi::zoomTile(plan, width, height, zoom, column, row);
                gdi::stretchMono(reference, tile.dst, shownPicture().bitmap, tile.src,
                                 {0, 0, plan.width, plan.height});
            }
        }
        EXPECT_EQ(colours(zoomSurface().image()), colours(reference));
    }
}

TEST_F(ZoomTest, ReducingCombinesTheDroppedPixelsByAnd) {
    // Green background, red with some blue as foreground, both in palette order.
    writeProfile("[TAVO]\nTOP=0\nLEFT=0\nHEIGHT=4000\nWIDTH=6000\nBACK=65280\nFORE=16711808\n");
    // Start-up reads the profile, so the colours have to be written before this call. The one
    // foreground pixel at (1, 1) is the last of the 2 x 2 block that becomes pixel (0, 0) at half
    // size.
    startOn(bidPicture(64, 40, [](int x, int y) { return x == 1 && y == 1; }));
    action("BAI1_2")->trigger();
    ZoomSurface& surface = zoomSurface();
    // The pixel that combines the foreground pixel with background ones is their AND.
    EXPECT_EQ(surface.image().colour(0, 0, 0x0000FF00, 0x00FF0080), 0x0000FF00u & 0x00FF0080u);
    // 0x00FF00 and 0xFF0080 have no bit in common, so the combined pixel is black, a colour the
    // picture itself does not have. Its right neighbour combines background only and stays green.
    EXPECT_EQ(paintedPixel(surface, 0, 0), 0x000000u);
    EXPECT_EQ(paintedPixel(surface, 1, 0), 0x00FF00u);
}

TEST_F(ZoomTest, EnlargingRepeatsPixelsOnScreen) {
    startOn(bidPicture(64, 40, [](int x, int y) { return x == 5 && y == 3; }));
    action("BAI2")->trigger();
    ZoomSurface& surface = zoomSurface();
    // Source pixel (5, 3) covers x 10 to 11 and y 6 to 7 at double size; the two checks after the
    // loop look just right and left of that block.
    for (int y = 6; y < 8; ++y) {
        for (int x = 10; x < 12; ++x) {
            EXPECT_EQ(paintedPixel(surface, x, y), 0x000000u);
        }
    }
    EXPECT_EQ(paintedPixel(surface, 12, 6), 0xFFFFFFu);
    EXPECT_EQ(paintedPixel(surface, 9, 7), 0xFFFFFFu);
}

TEST_F(ZoomTest, WithoutAPictureTheZoomIsEmptyAndHidesTheBars) {
    // The window is shown without startOn, so nothing is loaded when the zoom is triggered.
    window->show();
    resizeClient(257, 160);
    action("BAI2")->trigger();
    EXPECT_EQ(zoomSurface().size(), QSize(0, 0));
    EXPECT_TRUE(element("HScroll1")->isHidden());
    EXPECT_TRUE(element("VScroll1")->isHidden());
    EXPECT_TRUE(element("BTNNUL")->isHidden());
}

} // namespace
} // namespace tavo::test
