/*
 * Drives the main window through its menu commands and checks what edit mode and clip mode do to
 * the menus, to the widget on display and to the picture's pixels. A test starts on a generated
 * picture, switches a mode with its command and reads the outcome back from the actions, the
 * document or the painted work surface. PAINT and BIDCUT are toggles: the same command again
 * leaves the mode and brings the viewing image back.
 */
#include "tests/ui/main/window_fixture.h"

namespace tavo::test {
namespace {

class EditModeTest : public WindowTest {
protected:
    bool enabled(const char* name) const { return action(name)->isEnabled(); }
    // The state of a menu within its parent menu sits on its menuAction(), not on the QMenu widget
    // itself, so both menu helpers ask that action.
    bool menuEnabled(const char* name) const {
        return element<QMenu>(name)->menuAction()->isEnabled();
    }
    bool menuShown(const char* name) const {
        return element<QMenu>(name)->menuAction()->isVisible();
    }
    // Converts the picture again in other palette colours (palette order).
    void recolour(std::uint32_t back, std::uint32_t fore) {
        // The colours reach the picture only through a new conversion, so they are set before it.
        // A failed ASSERT ends this helper but not the test that called it.
        values().PaletteBackColor = PaletteColour{back};
        values().PaletteForeColor = PaletteColour{fore};
        ASSERT_EQ(window->convertAndPresent(), ConvertOutcome::Converted);
        window->showStandardView();
    }
};

TEST_F(EditModeTest, EnteringPutsTheWorkSurfaceInPlaceOfTheViewingImage) {
    startOn(blankBid(64, 40));
    enterEditMode();
    EXPECT_TRUE(checked("PAINT"));
    EXPECT_TRUE(menuShown("MNUPTN"));
    for (const char* item : {"BIDPRT", "MNUCOLOR", "FILOpen", "BIDCUT"}) {
        EXPECT_FALSE(enabled(item)) << item;
    }
    EXPECT_FALSE(menuEnabled("BIDBAI"));
    EXPECT_TRUE(menuEnabled("MENUETC"));
    for (const char* tool : {"MNULINE", "MNUBOX", "MNUPNT"}) {
        EXPECT_FALSE(checked(tool)) << tool;
    }
    EXPECT_TRUE(shown("BUFFERPIC"));
    EXPECT_FALSE(shown("Image1"));
    EXPECT_EQ(surface()->size(), QSize(64, 40));
    // The document holds drawable pixels as soon as the mode is entered, before anything is drawn,
    // and gives null again once it is left.
    EXPECT_NE(window->document().drawnPixels(), nullptr);
}

// Clip mode disabled "その他(&H)"; edit mode never did, but leaving it enables the menu.
TEST_F(EditModeTest, LeavingEnablesWhatClipModeDisabledAndKeepsClipModeChecked) {
    startOn(blankBid(64, 40));
    // Clip mode has to come first, because edit mode disables its command.
    trigger("BIDCUT");
    ASSERT_FALSE(menuEnabled("MENUETC"));
    enterEditMode("MNUBOX");
    EXPECT_FALSE(menuEnabled("MENUETC"));
    EXPECT_TRUE(checked("BIDCUT"));

    trigger("PAINT");
    EXPECT_FALSE(checked("PAINT"));
    EXPECT_FALSE(checked("MNUBOX"));
    EXPECT_FALSE(menuShown("MNUPTN"));
    for (const char* item : {"BIDPRT", "MNUCOLOR", "FILOpen", "BIDCUT"}) {
        EXPECT_TRUE(enabled(item)) << item;
    }
    EXPECT_TRUE(menuEnabled("MENUETC"));
    EXPECT_TRUE(menuEnabled("BIDBAI"));
    EXPECT_TRUE(checked("BIDCUT"));
    EXPECT_TRUE(shown("Image1"));
    EXPECT_FALSE(shown("BUFFERPIC"));
}

TEST_F(EditModeTest, ToolCommandsMoveTheCheckMarkAndTheCheckedToolAgainLeavesNone) {
    startOn(blankBid(64, 40));
    enterEditMode("MNULINE");
    EXPECT_TRUE(checked("MNULINE"));
    trigger("MNUPNT");
    EXPECT_FALSE(checked("MNULINE"));
    EXPECT_TRUE(checked("MNUPNT"));
    trigger("MNUPNT");
    for (const char* tool : {"MNULINE", "MNUBOX", "MNUPNT"}) {
        EXPECT_FALSE(checked(tool)) << tool;
    }
}

// Palette colours keep blue in the low byte, the work surface red: a picture in colours with
// three different bytes shows whether they were turned round on the way.
TEST_F(EditModeTest, WorkSurfaceHoldsThePictureInItsOwnColours) {
    startOn(bidPicture(64, 40, [](int x, int) { return x >= 32; }));
    recolour(0x00204060, 0x00A0C0E0);
    enterEditMode();
    const gdi::Surface image = pixels();
    ASSERT_EQ(image.width(), 64);
    // The pattern is false at x = 3 and true at x = 40, so the first shows the back colour and the
    // second the fore colour. Back 0x00204060 is held as 0x00604020, its three bytes reversed.
    EXPECT_EQ(image.pixel(3, 5), 0x00604020u);
    EXPECT_EQ(image.pixel(40, 5), 0x00E0C0A0u);
    // Read from the painted widget the value is 0xRRGGBB, with blue in the low byte as in palette
    // order, so the palette number appears unchanged.
    EXPECT_EQ(paintedPixel(*surface(), 3, 5), 0x204060u);
    EXPECT_EQ(paintedPixel(*surface(), 40, 5), 0xA0C0E0u);
}

TEST_F(EditModeTest, TheScreenShowsDrawnTilesAndUntouchedOnesAlike) {
    // The surface makes 32-bit tiles of 256 pixels where a drawing touches it; this line
    // crosses from the first tile column into the second, the rest stays one-bit.
    const auto pattern = [](int x, int y) { return (x + y) % 5 == 0; };
    startOn(bidPicture(600, 300, pattern), 640, 400);
    enterEditMode("MNULINE");
    values().DrawForeColor = ScreenColour{0x000000FF};
    // The ends at x = 250 and x = 262 lie on either side of the tile edge at 256.
    drag({{250, 10}, {262, 13}});
    const QRect area(240, 0, 30, 300); // across both tiles, top to bottom
    // The grab has to come before pixels(), which joins the tiles; a later grab would no longer
    // show drawn and one-bit parts side by side.
    const QImage shown = surface()->grab(area).toImage();
    const gdi::Surface image = pixels(); // now made whole from the tiles
    int drawn = 0;
    for (int y = 0; y < area.height(); ++y) {
        for (int x = 0; x < area.width(); ++x) {
            const std::uint32_t pixel = image.pixel(area.x() + x, area.y() + y);
            // Swaps red and blue: 0x000000FF on the surface is expected as 0xFF0000 on the screen.
            const QRgb expected = (pixel & 0xFF) << 16 | (pixel & 0xFF00) | (pixel >> 16 & 0xFF);
            ASSERT_EQ(shown.pixel(x, y) & 0xFFFFFFu, expected) << area.x() + x << "," << y;
            const bool fore = pattern(area.x() + x, y);
            // Counts the pixels that are neither the pattern's black nor its white. Without this
            // the comparison would also pass if nothing had been drawn.
            drawn += expected != (fore ? 0x000000u : 0xFFFFFFu);
        }
    }
    EXPECT_GT(drawn, 0) << "the line is drawn";
}

TEST_F(EditModeTest, DrawingsVanishOnLeavingAndDoNotComeBack) {
    startOn(blankBid(64, 40));
    enterEditMode("MNULINE");
    const gdi::Surface original = pixels();
    values().DrawForeColor = ScreenColour{0x000000FF};
    drag({{2, 2}, {50, 30}});
    ASSERT_FALSE(samePixels(pixels(), original));

    trigger("PAINT");
    EXPECT_EQ(window->document().drawnPixels(), nullptr);
    enterEditMode();
    EXPECT_TRUE(samePixels(pixels(), original));
    EXPECT_EQ(paintedPixel(*surface(), 2, 2), 0xFFFFFFu);
}

TEST_F(EditModeTest, AfterScrollingTheSurfaceStartsAtTheOriginAndFollowsTheNextBarChange) {
    startOn(blankBid(400, 300));
    auto* hbar = element<PictureScrollBar>("HScroll1");
    auto* vbar = element<PictureScrollBar>("VScroll1");
    hbar->setValue(30);
    vbar->setValue(20);
    ASSERT_EQ(element("Image1")->pos(), QPoint(-30, -20));

    enterEditMode();
    // The bars keep 30 and 20 while the surface sits at the origin, so the two disagree until a
    // bar moves. A bar sets its own axis only: 31 gives x = -31 and leaves y at 0. The step to 31
    // is needed because setting 30 again would signal no change.
    EXPECT_EQ(surface()->pos(), QPoint(0, 0));
    EXPECT_EQ(hbar->value(), 30);
    EXPECT_EQ(vbar->value(), 20);
    hbar->setValue(31);
    EXPECT_EQ(surface()->pos(), QPoint(-31, 0));
    vbar->setValue(21);
    EXPECT_EQ(surface()->pos(), QPoint(-31, -21));
}

TEST_F(EditModeTest, ClipModeShowsThePictureAsLoadedOnTheWorkSurface) {
    startOn(blankBid(400, 300));
    element<PictureScrollBar>("HScroll1")->setValue(30);
    trigger("BIDCUT");
    EXPECT_TRUE(checked("BIDCUT"));
    EXPECT_TRUE(shown("BUFFERPIC"));
    EXPECT_FALSE(shown("Image1"));
    EXPECT_EQ(surface()->pos(), QPoint(0, 0));
    EXPECT_EQ(surface()->size(), QSize(400, 300));
    QTest::mousePress(surface(), Qt::LeftButton, {}, {10, 10});
    QTest::mouseMove(surface(), {50, 40});
    QTest::mouseRelease(surface(), Qt::LeftButton, {}, {50, 40});
    ASSERT_NE(window->document().drawnPixels(), nullptr)
        << "the frame is drawn on the picture's pixels";

    trigger("BIDCUT");
    EXPECT_FALSE(checked("BIDCUT"));
    EXPECT_TRUE(shown("Image1"));
    EXPECT_FALSE(shown("BUFFERPIC"));
    EXPECT_EQ(window->document().drawnPixels(), nullptr) << "outside edit mode nothing is kept";
}

} // namespace
} // namespace tavo::test
