/*
 * Plays mouse events on the work surface and compares the pixels they leave with shapes drawn
 * directly into a copy of the surface. A press stores the start point, moves draw and replace a
 * rubber band, and the release takes the band away and draws the final shape with the drawing
 * colour. Start point, end point and pen mode outlive a release, so a test may depend on what the
 * drag before it left. Other tests cover the clip frame, double-clicks, drags beyond the window
 * and the area that gets repainted.
 */
#include "tests/ui/main/window_fixture.h"

#include <QPaintEvent>

namespace tavo::test {
namespace {

using gdi::PenStyle;
using gdi::RasterOp;
using gdi::Shape;

// Red is the low byte here; the same colour read from the painted widget is 0xFF0000.
constexpr std::uint32_t kRed = 0x000000FF; // screen order
constexpr std::uint32_t kWhite = 0x00FFFFFF;

// Pairs a tool's menu command with the shape that its drag is expected to draw.
struct Tool {
    const char* name;
    Shape shape;
};
constexpr Tool kTools[] = {
    {"MNULINE", Shape::Line}, {"MNUBOX", Shape::Box}, {"MNUPNT", Shape::FilledBox}};

// What the surface's own drawing makes of a shape: the expected pixels.
void paint(gdi::Surface& surface, Shape shape, gdi::IntPoint a, gdi::IntPoint b,
           std::uint32_t colour, RasterOp op, PenStyle style = PenStyle::Solid) {
    // Expected and actual pixels use the same shape drawing, so the tests pin down which shape,
    // points, colour and raster operation a mouse sequence leads to, not how a line is rasterised.
    gdi::drawShape(surface, shape, a, b, {colour, style, op});
}

// A 64 x 48 picture in stripes of 4 pixels, so that every shape crosses both colours.
class MouseTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The colour changes every 4 pixels in both directions: (0, 0) is set, (4, 0) is clear and
        // (4, 4) is set again.
        startOn(bidPicture(64, 48, [](int x, int y) { return (x / 4 + y / 4) % 2 == 0; }));
        values().DrawForeColor = ScreenColour{kRed};
    }

    // Mouse events handed straight to the work surface, so that no move is put in between.
    void pressOn(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mousePress(surface(), button, {}, at);
    }
    void dragTo(QPoint at) { QTest::mouseMove(surface(), at); }
    void releaseOn(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseRelease(surface(), button, {}, at);
    }
    void leaveEditMode() { trigger("PAINT"); }
    // Opens another picture in place of the striped one.
    void reopenOn(const std::string& bid) {
        // Overwrites the open file under its own name and converts it again, so palette colours
        // set before the call take effect. Call it before entering edit mode.
        writeBytes(values().BidFileName, bid);
        ASSERT_EQ(window->convertAndPresent(), ConvertOutcome::Converted);
        window->showStandardView();
    }
};

TEST_F(MouseTest, RubberBandFollowsTheDragAndTheFinalShapeEndsAtTheRelease) {
    for (const Tool& tool : kTools) {
        SCOPED_TRACE(tool.name);
        enterEditMode(tool.name);
        // The untouched copy is taken after entering the mode and before the press, because the
        // expected pictures are built from it.
        const gdi::Surface original = pixels();
        pressOn({10, 8});
        EXPECT_EQ(values().StartX, 10.0f);
        EXPECT_EQ(values().EndY, 8.0f);
        dragTo({30, 20});
        gdi::Surface expected = original;
        paint(expected, tool.shape, {10, 8}, {30, 20}, kRed, RasterOp::NotXorPen);
        EXPECT_TRUE(samePixels(pixels(), expected));

        dragTo({40, 30});
        // Starts from the untouched copy again. Drawing a band twice with NotXorPen restores the
        // pixels below it, so only the band to (40, 30) may be left.
        expected = original;
        paint(expected, tool.shape, {10, 8}, {40, 30}, kRed, RasterOp::NotXorPen);
        EXPECT_TRUE(samePixels(pixels(), expected)) << "the first band took itself away";
        EXPECT_EQ(values().EndX, 40.0f);

        // The release point differs from the last drag point, so the band to (40, 30) has to go
        // while the final shape ends at (45, 33).
        releaseOn({45, 33});
        expected = original;
        paint(expected, tool.shape, {10, 8}, {45, 33}, kRed, RasterOp::CopyPen);
        EXPECT_TRUE(samePixels(pixels(), expected));
        EXPECT_EQ(values().EndX, 40.0f) << "a release leaves the drag point";
        // The pen stays in XorPen after a release. A later release without a drag starts from that
        // mode, which the right-button test relies on.
        EXPECT_EQ(window->drawingMachine().pen().op, RasterOp::XorPen);
        EXPECT_EQ(paintedPixel(*surface(), 45, 33), 0xFF0000u);
        leaveEditMode();
    }
}

TEST_F(MouseTest, DragWithTheRightButtonOrTwoButtonsDrawsNothing) {
    enterEditMode("MNULINE");
    const gdi::Surface original = pixels();
    pressOn({10, 8}, Qt::RightButton);
    dragTo({30, 20});
    EXPECT_TRUE(samePixels(pixels(), original));
    // The right button is still held, so this press makes it two and the move that follows is no
    // left-button drag.
    pressOn({30, 20}, Qt::LeftButton);
    dragTo({40, 30});
    EXPECT_TRUE(samePixels(pixels(), original));
    EXPECT_EQ(values().StartX, 0.0f) << "only the left button alone sets the start";
    EXPECT_EQ(values().EndX, 0.0f);
    // Both presses get their release, so that no button stays held for the next test.
    releaseOn({40, 30}, Qt::LeftButton);
    releaseOn({40, 30}, Qt::RightButton);
}

// The release steps run for any button, with the points of the last left-button drag and
// the mode the last release left.
TEST_F(MouseTest, RightButtonReleaseDrawsTheLastBandInXorAndAFinalShapeToItself) {
    for (const Tool& tool : kTools) {
        SCOPED_TRACE(tool.name);
        enterEditMode(tool.name);
        gdi::Surface expected = pixels();
        pressOn({10, 8});
        dragTo({30, 20});
        releaseOn({30, 20});
        paint(expected, tool.shape, {10, 8}, {30, 20}, kRed, RasterOp::CopyPen);
        ASSERT_TRUE(samePixels(pixels(), expected));

        pressOn({50, 40}, Qt::RightButton);
        releaseOn({50, 40}, Qt::RightButton);
        // The step that normally removes the band now draws the old shape once more, in XorPen
        // over its own final pixels: 0xFF xor 0xFF is 0, so the red turns black. Then the final
        // shape runs from the old start (10, 8) to the new release point.
        paint(expected, tool.shape, {10, 8}, {30, 20}, kRed, RasterOp::XorPen);
        paint(expected, tool.shape, {10, 8}, {50, 40}, kRed, RasterOp::CopyPen);
        EXPECT_TRUE(samePixels(pixels(), expected));
        leaveEditMode();
    }
}

TEST_F(MouseTest, WhiteDrawingColourHidesTheRubberBandButNotTheFinalShape) {
    values().DrawForeColor = ScreenColour{kWhite};
    for (const Tool& tool : kTools) {
        SCOPED_TRACE(tool.name);
        enterEditMode(tool.name);
        const gdi::Surface original = pixels();
        pressOn({10, 8});
        dragTo({30, 20});
        dragTo({40, 30});
        // NotXorPen with white gives not (pixel xor 0xFFFFFF), which is the pixel itself, so the
        // band changes nothing.
        EXPECT_TRUE(samePixels(pixels(), original));
        releaseOn({40, 30});
        gdi::Surface expected = original;
        paint(expected, tool.shape, {10, 8}, {40, 30}, kWhite, RasterOp::CopyPen);
        EXPECT_TRUE(samePixels(pixels(), expected));
        // CopyPen does write white, and the shape crosses squares that are not white.
        EXPECT_FALSE(samePixels(pixels(), original));
        leaveEditMode();
    }
}

// The frame inverts what it covers, so it shows on any colours; with edit mode on it is
// drawn while no line or box tool is chosen, also before the filled-box tool.
TEST_F(MouseTest, ClipFrameIsAlwaysVisible) {
    const struct {
        bool editMode;
        const char* tool;
        std::uint32_t drawColour;
    } cases[] = {
        {false, nullptr, kRed},
        {false, nullptr, 0},
        {true, nullptr, kWhite},
        {true, "MNUPNT", kRed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool ? c.tool : (c.editMode ? "edit mode" : "clip mode"));
        values().DrawForeColor = ScreenColour{c.drawColour};
        // Clip mode is entered before edit mode and left after it, because its command is disabled
        // while edit mode is on.
        trigger("BIDCUT");
        if (c.editMode) {
            enterEditMode(c.tool);
        }
        const gdi::Surface original = pixels();
        pressOn({10, 8});
        dragTo({30, 20});
        dragTo({40, 30});
        gdi::Surface expected = original;
        // RasterOp::Not inverts the pixels and takes nothing from the pen colour, so the 0 passed
        // here has no effect and the frame does not depend on drawColour.
        paint(expected, Shape::Box, {10, 8}, {40, 30}, 0, RasterOp::Not, PenStyle::Dotted);
        EXPECT_TRUE(samePixels(pixels(), expected));
        // Compares the start of the top edge with the picture itself, so that an invisible frame
        // could not pass by matching an equally invisible expected one.
        for (std::int32_t x = 10; x < 14; ++x) {
            EXPECT_NE(pixels().pixel(x, 8), original.pixel(x, 8)) << x;
        }
        releaseOn({44, 33});
        // Without a tool the frame stays at the last drag point (40, 30), not at the release point
        // (44, 33). The filled-box case is left out because its release draws a shape.
        if (!c.tool) {
            EXPECT_TRUE(samePixels(pixels(), expected)) << "the frame stays as the selection mark";
        }
        if (c.editMode) {
            leaveEditMode();
        }
        trigger("BIDCUT");
    }
}

TEST_F(MouseTest, DoubleClickInsideAClosedOutlineFillsExactlyThatRegion) {
    reopenOn(blankBid(64, 48));
    enterEditMode("MNUBOX");
    const gdi::Surface original = pixels();
    pressOn({5, 5});
    dragTo({40, 30});
    releaseOn({40, 30});
    trigger("MNUPNT");
    doubleClick({20, 15});
    // Outline and fill have the same red, so together they must equal one filled box over the same
    // corners.
    gdi::Surface expected = original;
    paint(expected, Shape::FilledBox, {5, 5}, {40, 30}, kRed, RasterOp::CopyPen);
    EXPECT_TRUE(samePixels(pixels(), expected));
    EXPECT_TRUE(checked("MNUPNT"));
    EXPECT_TRUE(checked("PAINT"));
    EXPECT_EQ(paintedPixel(*surface(), 20, 15), 0xFF0000u);
}

TEST_F(MouseTest, DoubleClickEndsTheLineAndBoxToolsWithoutDrawing) {
    // The filled-box tool is not in this list: its double-click fills and leaves the tool checked.
    for (const char* tool : {"MNULINE", "MNUBOX"}) {
        SCOPED_TRACE(tool);
        enterEditMode(tool);
        const gdi::Surface original = pixels();
        doubleClick({20, 15});
        EXPECT_FALSE(checked(tool));
        EXPECT_TRUE(checked("PAINT"));
        EXPECT_TRUE(samePixels(pixels(), original));
        leaveEditMode();
    }
}

TEST_F(MouseTest, DoubleClickEndsClipMode) {
    trigger("BIDCUT");
    doubleClick({20, 15});
    EXPECT_FALSE(checked("BIDCUT"));
    EXPECT_TRUE(shown("Image1"));
    EXPECT_FALSE(shown("BUFFERPIC"));
    EXPECT_TRUE(element<QMenu>("MENUETC")->menuAction()->isEnabled());
}

// In edit mode clip mode is left first, and the fill still follows.
TEST_F(MouseTest, DoubleClickInClipAndFilledBoxModeLeavesClipModeAndFills) {
    trigger("BIDCUT");
    enterEditMode("MNUPNT");
    doubleClick({1, 1});
    EXPECT_FALSE(checked("BIDCUT"));
    EXPECT_TRUE(checked("PAINT"));
    EXPECT_TRUE(checked("MNUPNT"));
    // Nothing on the picture has the drawing colour, so the fill reaches every pixel.
    const gdi::Surface image = pixels();
    EXPECT_EQ(image.pixel(1, 1), kRed);
    // (1, 1) and (4, 1) lie in squares of different colours, so the fill does not stop where the
    // picture's colour changes.
    EXPECT_EQ(image.pixel(4, 1), kRed);
    EXPECT_EQ(image.pixel(63, 47), kRed);
}

TEST_F(MouseTest, DragOutsideTheWindowKeepsTracking) {
    enterEditMode("MNULINE");
    const gdi::Surface original = pixels();
    press({20, 15});
    moveTo({-15, -40});
    EXPECT_EQ(values().EndX, -15.0f);
    EXPECT_EQ(values().EndY, -40.0f);
    release({-15, -40});
    gdi::Surface expected = original;
    // The end point is not clamped to the picture, so the line keeps its slope and is cut off at
    // the edge.
    paint(expected, Shape::Line, {20, 15}, {-15, -40}, kRed, RasterOp::CopyPen);
    EXPECT_TRUE(samePixels(pixels(), expected));
    EXPECT_FALSE(samePixels(pixels(), original));
}

// Before the first drag the pen is as edit mode left it: dotted, in the picture's foreground
// colour turned from palette order into screen order.
TEST_F(MouseTest, ShapeBeforeTheFirstDragIsInThePicturesForegroundColour) {
    values().PaletteForeColor = PaletteColour{0x00FF0000}; // red in palette order
    reopenOn(blankBid(64, 48));
    // Differs from the palette colour, so the pixels tell which of the two the pen used.
    values().DrawForeColor = ScreenColour{0x00FF0000}; // blue in screen order
    enterEditMode("MNULINE");
    pressOn({10, 9});
    releaseOn({30, 9});
    const gdi::Surface image = pixels();
    for (std::int32_t x = 10; x <= 30; ++x) {
        // The dots repeat every 8 pixels from the start point: x = 10 to 13 are red, 14 to 17
        // white, 18 to 21 red again.
        EXPECT_EQ(image.pixel(x, 9), (x - 10) % 8 < 4 ? kRed : kWhite) << x;
    }
    EXPECT_EQ(paintedPixel(*surface(), 11, 9), 0xFF0000u);
}

// Records what each paint of a widget covers.
class PaintRecorder : public QObject {
public:
    // Adds up over several paints until a test empties it.
    QRegion painted;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent*>(event)->region();
        }
        // False passes the event on; true would keep the widget from painting.
        return false;
    }
};

TEST_F(MouseTest, RubberBandRepaintsOnlyWhatChanged) {
    reopenOn(blankBid(240, 144));
    enterEditMode("MNUBOX");
    PaintRecorder recorder;
    surface()->installEventFilter(&recorder);
    // Lets paints still pending from entering the mode happen first; otherwise they would be
    // counted as the band's.
    QApplication::processEvents();
    recorder.painted = {};
    pressOn({10, 10});
    dragTo({200, 130});
    QApplication::processEvents();
    // (100, 10) is on the band's top edge, (200, 70) on its right edge and (100, 70) in its
    // middle, which must not be painted.
    EXPECT_TRUE(recorder.painted.contains(QPoint(100, 10)));
    EXPECT_TRUE(recorder.painted.contains(QPoint(200, 70)));
    EXPECT_FALSE(recorder.painted.contains(QPoint(100, 70)));

    recorder.painted = {};
    dragTo({210, 135});
    QApplication::processEvents();
    EXPECT_TRUE(recorder.painted.contains(QPoint(200, 70))) << "the old band is taken away";
    EXPECT_TRUE(recorder.painted.contains(QPoint(210, 70)));
    EXPECT_FALSE(recorder.painted.contains(QPoint(100, 70)));
    surface()->removeEventFilter(&recorder);
}

} // namespace
} // namespace tavo::test
