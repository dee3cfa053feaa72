/*
 * Plays mouse presses, drags, releases and double-clicks into a DrawingMachine and compares the
 * picture with one on which the expected shapes were drawn directly. The machine draws through
 * SurfaceCanvas onto a real surface and keeps its start and end points in SharedValues, so the
 * tests can look at both. Bands and frames use operations that undo themselves when repeated, so
 * the pen left by one step decides what the next one does to the picture. That is why the tests
 * follow the pen as well as the pixels.
 */
#include "ui/main/drawing_machine.h"

#include "tests/support/surface_pixels.h"

#include <gtest/gtest.h>

namespace tavo::drawing {
namespace {

using gdi::IntPoint;
using gdi::Pen;
using gdi::PenStyle;
using gdi::RasterOp;
using gdi::Shape;
using test::samePixels;

constexpr std::uint32_t kRed = 0x000000FF; // screen order
constexpr std::uint32_t kBlue = 0x00FF0000;
constexpr std::uint32_t kWhite = 0x00FFFFFF;
// NotXorPen drawn twice gives the old pixel back, whatever it was: white 0xFFFFFF becomes 0x0000FF
// under this pen and then white again, black becomes 0xFFFF00 and then black.
constexpr Pen kBand{kRed, PenStyle::Solid, RasterOp::NotXorPen};
constexpr Pen kFinal{kRed, PenStyle::Solid, RasterOp::CopyPen};
// Not inverts the pixel and ignores the pen's colour, so the 0 matters only where pens are
// compared. A second drawing takes the frame away.
constexpr Pen kFrame{0, PenStyle::Dotted, RasterOp::Not};

struct ToolShape {
    Tool tool;
    Shape shape;
};
constexpr ToolShape kTools[] = {
    {Tool::Line, Shape::Line}, {Tool::Box, Shape::Box}, {Tool::FilledBox, Shape::FilledBox}};

// A canvas over a surface of the test's, which keeps the rectangles its drawings touched.
class SurfaceCanvas final : public Canvas {
public:
    explicit SurfaceCanvas(gdi::Surface& surface) : m_surface(surface) {}

    gdi::IntRect drawShape(Shape shape, IntPoint a, IntPoint b, const Pen& pen) override {
        return touch(gdi::drawShape(m_surface, shape, a, b, pen));
    }
    gdi::IntRect replaceFilledBox(IntPoint a, IntPoint from, IntPoint to, const Pen& pen) override {
        return touch(m_surface.replaceFilledBox(a, from, to, pen));
    }
    gdi::IntRect floodFill(IntPoint start, std::uint32_t boundary, std::uint32_t fill) override {
        return touch(m_surface.floodFill(start, boundary, fill));
    }
    std::uint64_t pixelsSerial() const override { return 0; }

    // The rectangles touched since the last clear, empty ones left out.
    std::vector<gdi::IntRect> touched;

private:
    // Hands the rectangle back unchanged, so the machine gets what the surface reported. With
    // empty ones left out, an empty touched means that no pixels were reported as drawn.
    gdi::IntRect touch(const gdi::IntRect& rect) {
        if (!rect.empty()) {
            touched.push_back(rect);
        }
        return rect;
    }

    gdi::Surface& m_surface;
};

struct Drawn {
    Shape shape;
    IntPoint a, b;
    Pen pen;
};

// A 24 x 16 picture in black and white stripes of 4 pixels, so that every shape crosses both
// colours, drawn on in red.
class DrawingMachineTest : public ::testing::Test {
protected:
    DrawingMachineTest() {
        for (std::int32_t y = 0; y < surface.height(); ++y) {
            for (std::int32_t x = 0; x < surface.width(); ++x) {
                // Integer division makes blocks of 4 x 4: (0, 0) is black, (4, 0) white and (4, 4)
                // black again.
                surface.setPixel(x, y, (x / 4 + y / 4) % 2 == 0 ? 0 : kWhite);
            }
        }
        original = surface;
        // The machine was built before this line but refers to values, so it finds the red at the
        // first drag.
        values.DrawForeColor = ScreenColour{kRed};
    }

    // The picture as it was, with the shapes drawn on it in this order.
    gdi::Surface with(std::initializer_list<Drawn> shapes) const {
        gdi::Surface expected = original;
        // The order counts: a Copy drawing after an Xor one on the same pixels gives another
        // result than the reverse.
        for (const Drawn& d : shapes) {
            gdi::drawShape(expected, d.shape, d.a, d.b, d.pen);
        }
        return expected;
    }

    // canvas refers to surface, and machine to values and canvas, so they are declared in this
    // order. Assigning to surface later replaces its pixels in place, and the canvas goes on
    // drawing on it.
    gdi::Surface surface{24, 16};
    gdi::Surface original;
    SharedValues values;
    SurfaceCanvas canvas{surface};
    DrawingMachine machine{values, canvas};
};

TEST(DragStroke, FirstRowThatHoldsChoosesPenAndShape) {
    const ScreenColour red{kRed};
    // The modes can be combined, so precedence is what counts: Line and Box win over clip mode,
    // clip mode wins over FilledBox, and with no tool and no clip mode there is no stroke.
    const struct {
        Modes modes;
        std::optional<Shape> shape;
        Pen pen;
    } cases[] = {
        {{Tool::Line, false}, Shape::Line, kBand},
        {{Tool::Line, true}, Shape::Line, kBand},
        {{Tool::Box, true}, Shape::Box, kBand},
        {{Tool::None, true}, Shape::Box, kFrame},
        {{Tool::FilledBox, true}, Shape::Box, kFrame}, // the frame before the filled box
        {{Tool::FilledBox, false}, Shape::FilledBox, kBand},
        {{Tool::None, false}, std::nullopt, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.modes.tool) << " clip " << c.modes.clipMode);
        const std::optional<Stroke> stroke = dragStroke(c.modes, red);
        ASSERT_EQ(stroke.has_value(), c.shape.has_value());
        if (stroke) {
            EXPECT_EQ(stroke->shape, *c.shape);
            EXPECT_EQ(stroke->pen, c.pen);
        }
    }
}

TEST_F(DrawingMachineTest, RubberBandFollowsTheDragAndTheFinalShapeEndsAtTheRelease) {
    for (const ToolShape& t : kTools) {
        SCOPED_TRACE(int(t.tool));
        surface = original;
        const Modes modes{t.tool, false};
        machine.press(kLeftButtonAlone, 4.5f, 2.5f); // the pixel (4, 2): halves go to even
        // A press sets the end point too. The shared points keep their fraction; only the drawing
        // rounds, here to 4 and later from 15.4 to 15.
        EXPECT_EQ(values.EndX, 4.5f);
        machine.drag(kLeftButtonAlone, 10, 8, modes);
        EXPECT_TRUE(samePixels(surface, with({{t.shape, {4, 2}, {10, 8}, kBand}})));
        machine.drag(kLeftButtonAlone, 15.4f, 11, modes);
        EXPECT_TRUE(samePixels(surface, with({{t.shape, {4, 2}, {15, 11}, kBand}})))
            << "the first band took itself away";
        EXPECT_EQ(values.EndX, 15.4f);
        EXPECT_EQ(values.EndY, 11.0f);

        // The release needs two end points: the last drag point to remove the band, and its own to
        // draw the final shape.
        machine.release(18, 13, t.tool);
        EXPECT_TRUE(samePixels(surface, with({{t.shape, {4, 2}, {18, 13}, kFinal}})));
        EXPECT_EQ(values.EndX, 15.4f) << "a release leaves the drag point";
        EXPECT_EQ(values.StartX, 4.5f);
        // XorPen stays behind, not the band's NotXorPen. The next drag sets its own operation
        // again, but a release without a drag works with this one.
        EXPECT_EQ(machine.pen(), (Pen{kRed, PenStyle::Solid, RasterOp::XorPen}));
    }
}

TEST_F(DrawingMachineTest, OnlyTheLeftButtonAloneStartsOrMovesADrag) {
    // Gives the points a known value, so that a press or drag wrongly let through would show as 9
    // or 12.
    machine.press(kLeftButtonAlone, 3, 3);
    // 0 is no button held; 3, 5 and 7 are several at once, which must be ignored as well.
    for (int buttons : {0, 2, 3, 4, 5, 7}) {
        SCOPED_TRACE(buttons);
        machine.press(buttons, 9, 9);
        machine.drag(buttons, 12, 10, {Tool::Line, false});
        EXPECT_EQ(values.StartX, 3.0f);
        EXPECT_EQ(values.EndX, 3.0f);
        EXPECT_TRUE(samePixels(surface, original));
        EXPECT_TRUE(canvas.touched.empty());
    }
}

// A release of any button runs the release steps with the points of the last left-button
// drag and the raster operation the last release left.
TEST_F(DrawingMachineTest, ReleaseOfAnotherButtonRedrawsTheLastBandInXorAndAFinalShape) {
    for (const ToolShape& t : kTools) {
        SCOPED_TRACE(int(t.tool));
        surface = original;
        machine.press(kLeftButtonAlone, 4, 2);
        machine.drag(kLeftButtonAlone, 10, 8, {t.tool, false});
        machine.release(10, 8, t.tool);
        // Ignored as a press, so the start stays at (4, 2) and the end at (10, 8).
        machine.press(2, 20, 14);
        // The band is already gone, so the step that should remove it draws it instead: under
        // XorPen the red pixels of the first final shape turn black, as 0xFF xor 0xFF is 0. The
        // new final shape then starts at the old (4, 2).
        machine.release(20, 14, t.tool);
        EXPECT_TRUE(samePixels(
            surface, with({
                         {t.shape, {4, 2}, {10, 8}, kFinal},
                         {t.shape, {4, 2}, {10, 8}, {kRed, PenStyle::Solid, RasterOp::XorPen}},
                         {t.shape, {4, 2}, {20, 14}, kFinal},
                     })));
    }
}

TEST_F(DrawingMachineTest, WithoutAToolAReleaseDrawsNothing) {
    machine.press(kLeftButtonAlone, 4, 2);
    machine.release(20, 14, Tool::None);
    EXPECT_TRUE(samePixels(surface, original));
    // The pen's colour is still 0 although the drawing colour is red: a press and a release alone
    // do not hand it over.
    EXPECT_EQ(machine.pen(), (Pen{0, PenStyle::Dotted, RasterOp::XorPen}));
}

// Before the first drag the pen is as it was set: dotted at first.
TEST_F(DrawingMachineTest, AShapeBeforeAnyDragHasThePenAsItWasSet) {
    EXPECT_EQ(machine.pen(), (Pen{0, PenStyle::Dotted, RasterOp::XorPen}));
    // Changes the pen's colour but not its style, and no drag follows that would make it solid.
    machine.setForeColour(ScreenColour{kBlue});
    machine.press(kLeftButtonAlone, 2, 9);
    // The end point is still the press point, so removing the band touches no pixel and only the
    // final line appears.
    machine.release(20, 9, Tool::Line);
    EXPECT_TRUE(samePixels(
        surface,
        with({{Shape::Line, {2, 9}, {20, 9}, {kBlue, PenStyle::Dotted, RasterOp::CopyPen}}})));
}

TEST_F(DrawingMachineTest, ClipFrameStaysAfterTheReleaseAndDrawnAgainGoesAway) {
    const Modes clip{Tool::None, true};
    machine.press(kLeftButtonAlone, 3, 2);
    machine.drag(kLeftButtonAlone, 9, 7, clip);
    machine.drag(kLeftButtonAlone, 17, 12, clip);
    // With no tool the release draws nothing and leaves the pen alone, so the frame stays at the
    // last drag point (17, 12), not at (19, 14).
    machine.release(19, 14, Tool::None);
    EXPECT_TRUE(samePixels(surface, with({{Shape::Box, {3, 2}, {17, 12}, kFrame}})));
    EXPECT_EQ(machine.pen(), kFrame);
    // Forgets the rectangles of the drags, so that the last check sees only the removal.
    canvas.touched.clear();
    machine.removeClipFrames();
    EXPECT_TRUE(samePixels(surface, original));
    EXPECT_FALSE(canvas.touched.empty());
}

// A new press starts another frame and leaves the last one where it was: both go.
TEST_F(DrawingMachineTest, EveryFrameLeftOnTheCanvasIsTakenAway) {
    const Modes clip{Tool::None, true};
    machine.press(kLeftButtonAlone, 3, 2);
    machine.drag(kLeftButtonAlone, 17, 12, clip);
    // The machine must remember the first frame across this press while the second one still
    // moves. Where frames cross, a pixel was inverted twice; inverting each frame once more
    // restores it in either order.
    machine.press(kLeftButtonAlone, 5, 4);
    machine.drag(kLeftButtonAlone, 9, 7, clip);
    machine.drag(kLeftButtonAlone, 20, 14, clip);
    EXPECT_TRUE(samePixels(surface, with({{Shape::Box, {3, 2}, {17, 12}, kFrame},
                                          {Shape::Box, {5, 4}, {20, 14}, kFrame}})));
    machine.removeClipFrames();
    EXPECT_TRUE(samePixels(surface, original));
    canvas.touched.clear();
    machine.removeClipFrames(); // none left: nothing drawn
    EXPECT_TRUE(samePixels(surface, original));
    EXPECT_TRUE(canvas.touched.empty());
}

// The first click of a double-click draws nothing, so the fill starts on the picture's own
// pixel; a second fill there meets the drawing colour and fills nothing.
TEST_F(DrawingMachineTest, DoubleClickInsideAClosedOutlineFillsExactlyThatRegion) {
    surface = gdi::Surface(24, 16, kWhite);
    // The outline has the drawing colour, which is where the fill stops.
    surface.drawBox({2, 2}, {12, 9}, kFinal);
    original = surface;
    machine.press(kLeftButtonAlone, 6, 5);
    machine.release(6, 5, Tool::FilledBox);
    EXPECT_TRUE(samePixels(surface, original));
    EXPECT_TRUE(canvas.touched.empty());

    EXPECT_EQ(machine.doubleClick({Tool::FilledBox, false}), DoubleClickCommand::None);
    EXPECT_TRUE(samePixels(surface, with({{Shape::FilledBox, {2, 2}, {12, 9}, kFinal}})));
    // The outline lies on columns 2 and 12 and rows 2 and 9, which leaves columns 3 to 11 and rows
    // 3 to 8 inside: 9 by 6 from (3, 3).
    EXPECT_EQ(canvas.touched, (std::vector<gdi::IntRect>{{3, 3, 9, 6}}));
    EXPECT_EQ(machine.fillColour(), ScreenColour{kRed});

    const gdi::Surface filled = surface;
    canvas.touched.clear();
    machine.doubleClick({Tool::FilledBox, false});
    EXPECT_TRUE(samePixels(surface, filled));
    EXPECT_TRUE(canvas.touched.empty());
}

TEST_F(DrawingMachineTest, DoubleClickEndsLineAndBoxToolsLeavesClipModeAndFillsWithFilledBox) {
    const struct {
        Modes modes;
        DoubleClickCommand command;
        bool fills;
    } cases[] = {
        {{Tool::Line, false}, DoubleClickCommand::EndLineTool, false},
        {{Tool::Line, true}, DoubleClickCommand::EndLineTool, false},
        {{Tool::Box, true}, DoubleClickCommand::EndBoxTool, false},
        {{Tool::None, true}, DoubleClickCommand::LeaveClipMode, false},
        {{Tool::FilledBox, true}, DoubleClickCommand::LeaveClipMode, true},
        {{Tool::FilledBox, false}, DoubleClickCommand::None, true},
        {{Tool::None, false}, DoubleClickCommand::None, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.modes.tool) << " clip " << c.modes.clipMode);
        surface = original;
        machine.press(kLeftButtonAlone, 1, 1);
        machine.drag(kLeftButtonAlone, 1, 1, {Tool::Line, false}); // the band's pen, no pixel
        // The machine only names the change of mode; the modes are const here, so carrying it out
        // is left to the caller. FilledBox in clip mode both gives a command and fills.
        EXPECT_EQ(machine.doubleClick(c.modes), c.command);
        // Nothing on the picture is red, so a fill reaches every pixel.
        EXPECT_EQ(surface.pixel(23, 15), c.fills ? kRed : original.pixel(23, 15));
        // A fill leaves XorPen, as a release does. Otherwise the NotXorPen of the drag above must
        // still be there, so without that drag the two cases would look alike.
        EXPECT_EQ(machine.pen().op, c.fills ? RasterOp::XorPen : RasterOp::NotXorPen);
    }
}

} // namespace
} // namespace tavo::drawing
