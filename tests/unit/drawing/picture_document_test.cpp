/*
 * Checks that the document holding the work pixels reports what a drawing changed, both in the
 * rectangle that draw returns and in what its views hear. Work runs from beginEditing, which makes
 * the pixels from a picture or a blank, through drawing, undo and redo to endEditing, which lets
 * them go. HeardView gathers the notices, and copyOf freezes the pixels so that they can be
 * compared before and after an action. The last test drives a DrawingMachine at random over one
 * document and holds the notices against the pixels that really changed.
 */
#include "ui/main/picture_document.h"

#include "ui/main/drawing_machine.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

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
    // The highest bit of a byte is its leftmost pixel, so 0x40, the second bit from the top, sets
    // x = 1.
    made->bitmap.row(1)[0] = 0x40;
    made->backColour = PaletteColour{0x00FFFFFF};
    made->foreColour = PaletteColour{0x00FF0000}; // blue: red in screen order
    return made;
}

// A copy of the work pixels as they are now.
gdi::Surface copyOf(const gdi::TiledSurface& pixels) {
    gdi::Surface copy(pixels.width(), pixels.height());
    // The row step equals the width, so the rows land one after another from row 0.
    pixels.read(copy.rect(), copy.row(0), std::size_t(copy.width()));
    return copy;
}

// A view that keeps what the document told it.
struct HeardView final : WorkPixelsView {
    void workPixelsChanged(const std::vector<IntRect>& rects) override {
        // Adds to the list instead of replacing it, so several notices from one action are all
        // kept. A test that wants only the next action's rectangles has to clear the list first.
        changed.insert(changed.end(), rects.begin(), rects.end());
    }
    void workPixelsReplaced() override { ++replaced; }
    std::vector<IntRect> changed;
    int replaced = 0;
};

TEST(PictureDocument, EachDrawingReportsItsPixels) {
    struct Case {
        const char* what;
        Drawing drawing;
        IntRect pixels;
    };
    // Both end points are drawn, so a size is the difference plus one: the line from x = 2 to 9 is
    // 8 wide, and the box is 5 wide and 11 high. The fill reports the bounds of its area; these
    // take in the pixel at (1, 1), though its colour is the boundary and is not crossed.
    const Case cases[] = {
        {"a line inside the first tile",
         ShapeDrawing{Shape::Line, {2, 3}, {9, 3}, kRedPen},
         {2, 3, 8, 1}},
        {"a box across the edge of two tiles",
         ShapeDrawing{Shape::Box, {kTile - 2, 10}, {kTile + 2, 20}, kRedPen},
         {kTile - 2, 10, 5, 11}},
        {"a line ending on the last pixel of a tile stays in it",
         ShapeDrawing{Shape::Line, {0, kTile - 1}, {kTile - 1, kTile - 1}, kRedPen},
         {0, kTile - 1, kTile, 1}},
        {"a shape outside the picture", ShapeDrawing{Shape::Line, {-9, -9}, {-2, -2}, kRedPen}, {}},
        {"a flood fill of the white around the black pixel",
         FloodFillDrawing{{5, 5}, 0x000000FF, 0x000000FF},
         {0, 0, 3 * kTile, 2 * kTile}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new document for each case, so that none starts from pixels an earlier one drew.
        PictureDocument document;
        document.beginEditing(picture(), {});
        const IntRect pixels = document.draw(c.drawing);
        EXPECT_TRUE(pixels == c.pixels)
            << pixels.x << ", " << pixels.y << " " << pixels.w << " x " << pixels.h;
    }
}

TEST(PictureDocument, WorkPixelsAreThePictureInScreenOrderOrTheBlankWithout) {
    PictureDocument document;
    document.beginEditing(nullptr, {5, 4, ScreenColour{0x00C0FFEE}});
    ASSERT_NE(document.drawnPixels(), nullptr);
    EXPECT_EQ(document.workPixels().width(), 5);
    // The last pixel of the 5 x 4 blank. A ScreenColour arrives unchanged, whereas the palette
    // colour 0x00FF0000 of picture() shows below as 0x000000FF.
    EXPECT_EQ(copyOf(document.workPixels()).pixel(4, 3), 0x00C0FFEEu);

    const std::uint64_t blank = document.pixelsSerial();
    document.endEditing();
    EXPECT_EQ(document.drawnPixels(), nullptr) << "the old pixels go when the work ends";
    EXPECT_NE(document.pixelsSerial(), blank);
    document.beginEditing(picture(), {});
    const gdi::Surface pixels = copyOf(document.workPixels());
    EXPECT_EQ(pixels.pixel(1, 1), 0x000000FFu);
    EXPECT_EQ(pixels.pixel(0, 1), 0x00FFFFFFu);
    EXPECT_EQ(document.picture(), nullptr) << "the loaded picture is set apart from the work";
}

TEST(PictureDocument, ViewsHearOfEveryChangeUntilRemoved) {
    PictureDocument document;
    HeardView view;
    document.addView(view);
    document.setKeepsHistory(true);
    document.beginEditing(picture(), {});
    EXPECT_EQ(view.replaced, 1) << "fresh work pixels";
    document.draw(ShapeDrawing{Shape::Box, {10, 10}, {kTile + 40, 200}, kRedPen});
    document.closeStep();
    for (const IntRect& rect : view.changed) {
        EXPECT_FALSE(rect.w > 1 && rect.h > 1) << "the edges of the box, not its inside";
    }
    EXPECT_FALSE(view.changed.empty());

    // Cleared so that only the notices of undo are compared; the views must hear the very list it
    // returns, in the same order.
    view.changed.clear();
    const auto undone = document.undo();
    ASSERT_TRUE(undone.has_value());
    EXPECT_EQ(view.changed, *undone);
    view.changed.clear();
    const auto redone = document.redo();
    ASSERT_TRUE(redone.has_value());
    EXPECT_EQ(view.changed, *redone);

    document.endEditing();
    EXPECT_EQ(view.replaced, 2) << "the work pixels let go";
    document.removeView(view);
    document.beginEditing(picture(), {});
    EXPECT_EQ(view.replaced, 2);
}

bool covered(const std::vector<gdi::IntRect>& rects, std::int32_t x, std::int32_t y) {
    for (const gdi::IntRect& r : rects) {
        // The right and bottom edges are exclusive: {2, 3, 8, 1} holds x from 2 to 9 but not 10.
        if (x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h) {
            return true;
        }
    }
    return false;
}

// Whatever the mouse does, every pixel a drawing changes lies in a rectangle the views hear
// of, and each of those lies inside the work pixels. The picture is 24 x 16 in black and white
// stripes of 4 pixels, so that every shape crosses both colours.
TEST(PictureDocument, ToldRectanglesHoldEveryChangedPixel) {
    auto stripes = std::make_shared<picture::MonoPicture>();
    stripes->bitmap = gdi::MonoBitmap::blank(24, 16);
    for (std::int32_t y = 0; y < 16; ++y) {
        for (std::int32_t x = 0; x < 24; ++x) {
            // Squares of 4 x 4 alternate in both directions: (0, 0) is fore, (4, 0) sums to 1 and
            // is back, (4, 4) sums to 2 and is fore again.
            stripes->bitmap.setPixel(x, y, (x / 4 + y / 4) % 2 == 0);
        }
    }
    stripes->backColour = PaletteColour{0x00FFFFFF};
    stripes->foreColour = PaletteColour{0};
    PictureDocument document;
    HeardView view;
    document.addView(view);
    document.beginEditing(stripes, {});
    SharedValues values;
    values.DrawForeColor = ScreenColour{0x000000FF};
    drawing::DrawingMachine machine{values, document};
    using drawing::kLeftButtonAlone;
    using drawing::Modes;
    using drawing::Tool;
    std::mt19937 random(5);
    const auto position = [&] {
        // The cast to int comes before the subtraction because the generator's values are
        // unsigned, and 3 - 8 would wrap round. Results run from -8 to 31.75 in quarters, so
        // points also fall beyond every side of the picture.
        return float(int(random() % 40) - 8) + 0.25f * float(random() % 4);
    };
    // Machine and document live through all rounds, so actions meet in any order, such as a
    // release without a press, on pixels that earlier rounds left behind.
    for (int round = 0; round < 600; ++round) {
        const Modes modes{Tool(random() % 4), random() % 2 == 0};
        const int buttons = random() % 4 == 0 ? 2 : kLeftButtonAlone;
        const gdi::Surface before = copyOf(document.workPixels());
        view.changed.clear();
        switch (random() % 6) {
        case 0:
            machine.press(buttons, position(), position());
            break;
        case 1:
        case 2:
            machine.drag(buttons, position(), position(), modes);
            break;
        case 3:
            machine.release(position(), position(), modes.tool);
            break;
        case 4:
            machine.doubleClick(modes);
            break;
        case 5:
            machine.removeClipFrames();
            break;
        }
        const gdi::Surface after = copyOf(document.workPixels());
        for (const gdi::IntRect& r : view.changed) {
            ASSERT_EQ(gdi::intersected(r, after.rect()), r) << round;
        }
        for (std::int32_t y = 0; y < after.height(); ++y) {
            for (std::int32_t x = 0; x < after.width(); ++x) {
                // Checked in one direction only: a rectangle may hold pixels that stayed the same,
                // but a changed pixel outside every rectangle fails.
                if (after.pixel(x, y) != before.pixel(x, y)) {
                    ASSERT_TRUE(covered(view.changed, x, y)) << round << ": " << x << "," << y;
                }
            }
        }
    }
}

} // namespace
} // namespace tavo
