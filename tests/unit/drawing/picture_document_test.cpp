/*
 * Draws on a PictureDocument and checks the change it reports, once in pixels and once in whole
 * tiles, and how its work pixels are made from a blank or a picture. The pixels are built on
 * request by makeWorkPixels and dropped when another work picture is set, so drawnPixels is null
 * in between.
 */
#include "ui/main/picture_document.h"

#include <gtest/gtest.h>

#include <memory>

namespace tavo {
namespace {

using gdi::IntRect;
using gdi::Pen;
using gdi::PenStyle;
using gdi::RasterOp;
using gdi::Shape;

constexpr std::int32_t kTile = gdi::TiledSurface::kTileSize;
constexpr Pen kRedPen{0x000000FF, PenStyle::Solid, RasterOp::CopyPen};

// A picture of three tiles by two, white with one black pixel at (1, 1), in palette order.
std::shared_ptr<const picture::MonoPicture> picture() {
    auto made = std::make_shared<picture::MonoPicture>();
    made->bitmap = gdi::MonoBitmap::blank(3 * kTile, 2 * kTile);
    // The leftmost pixel is the highest bit of a byte, so 0x40 sets x = 1. A set bit shows
    // foreColour.
    made->bitmap.row(1)[0] = 0x40;
    made->backColour = PaletteColour{0x00FFFFFF};
    made->foreColour = PaletteColour{0x00FF0000}; // blue: red in screen order
    return made;
}

TEST(PictureDocument, EachDrawingReportsItsPixelsAndTheTilesThatHoldThem) {
    // Both rectangles are x, y, width, height; tiles counts in tiles, not in pixels.
    struct Case {
        const char* what;
        Drawing drawing;
        IntRect pixels;
        IntRect tiles;
    };
    // Both end points belong to a shape, so x from kTile - 2 to kTile + 2 is 5 pixels wide and
    // touches tiles 0 and 1. A last pixel at kTile - 1 is still in tile 0. The flood fill goes
    // round the pixel at (1, 1), which has the boundary colour, yet its rectangle spans the whole
    // picture.
    const Case cases[] = {
        {"a line inside the first tile",
         ShapeDrawing{Shape::Line, {2, 3}, {9, 3}, kRedPen},
         {2, 3, 8, 1},
         {0, 0, 1, 1}},
        {"a box across the edge of two tiles",
         ShapeDrawing{Shape::Box, {kTile - 2, 10}, {kTile + 2, 20}, kRedPen},
         {kTile - 2, 10, 5, 11},
         {0, 0, 2, 1}},
        {"a line ending on the last pixel of a tile stays in it",
         ShapeDrawing{Shape::Line, {0, kTile - 1}, {kTile - 1, kTile - 1}, kRedPen},
         {0, kTile - 1, kTile, 1},
         {0, 0, 1, 1}},
        {"a shape outside the picture",
         ShapeDrawing{Shape::Line, {-9, -9}, {-2, -2}, kRedPen},
         {},
         {}},
        {"a flood fill of the white around the black pixel",
         FloodFillDrawing{{5, 5}, 0x000000FF, 0x000000FF},
         {0, 0, 3 * kTile, 2 * kTile},
         {0, 0, 3, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new document for each case, so that no earlier drawing stops a fill. There is no call
        // of makeWorkPixels before draw, which must do without it.
        PictureDocument document;
        document.setWorkPicture(picture());
        const DrawingChange change = document.draw(c.drawing);
        EXPECT_TRUE(change.pixels == c.pixels) << change.pixels.x << ", " << change.pixels.y << " "
                                               << change.pixels.w << " x " << change.pixels.h;
        EXPECT_TRUE(change.tiles == c.tiles) << change.tiles.x << ", " << change.tiles.y << " "
                                             << change.tiles.w << " x " << change.tiles.h;
    }
}

TEST(PictureDocument, WorkPixelsAreThePictureInScreenOrderOrTheBlankWithout) {
    PictureDocument document;
    document.setBlank(5, 4, ScreenColour{0x00C0FFEE});
    document.makeWorkPixels();
    ASSERT_NE(document.drawnPixels(), nullptr);
    EXPECT_EQ(document.workPixels().width(), 5);
    // The last pixel of the 5 x 4 blank.
    EXPECT_EQ(document.workPixels().whole().pixel(4, 3), 0x00C0FFEEu);

    // Kept to show that the serial changes with the picture, which lets a holder of the old number
    // notice that its pixels are out of date.
    const std::uint64_t blank = document.pixelsSerial();
    document.setWorkPicture(picture());
    EXPECT_EQ(document.drawnPixels(), nullptr) << "the old pixels go with a new picture";
    EXPECT_NE(document.pixelsSerial(), blank);
    document.makeWorkPixels();
    const gdi::Surface& pixels = document.workPixels().whole();
    // Screen order swaps the outer colour bytes: 0x00FF0000 becomes 0x000000FF. White is the same
    // in both orders, so only this pixel proves the swap.
    EXPECT_EQ(pixels.pixel(1, 1), 0x000000FFu);
    EXPECT_EQ(pixels.pixel(0, 1), 0x00FFFFFFu);
    EXPECT_EQ(document.picture(), nullptr) << "the loaded picture is set apart from the work";
}

} // namespace
} // namespace tavo
