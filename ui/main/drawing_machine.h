#pragma once

#include "core/shared_values.h"
#include "platform/gdi/surface.h"
#include "platform/picture/colour.h"
#include "ui/main/drawing_canvas.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// The mouse protocol of the work surface without widgets: press, drag, release and
// double-click, the rubber bands, final shapes, the flood fill and the clip frame. The
// window feeds it the events and the modes of its menu check marks; what it draws, the
// canvas's owner shows.
namespace tavo::drawing {

// The drawing tool whose menu item carries the check mark; at most one does.
enum class Tool : std::uint8_t { None, Line, Box, FilledBox };

// The check marks the mouse protocol reads.
struct Modes {
    Tool tool = Tool::None;
    bool clipMode = false;
};

// The button state of a mouse event: 1 for the left button, 2 for the right, 4 for the
// middle, summed over the buttons held.
inline constexpr int kLeftButtonAlone = 1;

// What a double-click leaves for the window to run: the tool command of the line or box
// tool (which takes its check mark away), or the clip command (which leaves clip mode).
enum class DoubleClickCommand : std::uint8_t { None, EndLineTool, EndBoxTool, LeaveClipMode };

// The pen and shape of one drag step, the first row that holds:
//   line tool      DrawForeColor, solid, R2_NOTXORPEN, line
//   box tool       DrawForeColor, solid, R2_NOTXORPEN, box
//   clip mode      black, dotted, R2_NOT, box (the clip frame)
//   filled box     DrawForeColor, solid, R2_NOTXORPEN, filled box
// Nothing when none holds. Both operations undo themselves, so drawing the last band again
// takes it away.
struct Stroke {
    gdi::Pen pen;
    gdi::Shape shape;
};
std::optional<Stroke> dragStroke(Modes modes, ScreenColour drawColour);

// The shape a tool draws; none for no tool.
std::optional<gdi::Shape> shapeOf(Tool tool);

// The machine keeps the work surface's drawing attributes (pen and fill colour) from one
// event to the next, as a device context does, and the drag points in the shared values
// (StartX, StartY, EndX, EndY). Positions are single-precision surface pixels, rounded to the
// nearest pixel (halves to even) where they are drawn. A shape whose two points fall on one
// pixel is not drawn: so the first click of a double-click leaves the pixel under the pointer
// as it was, and the flood fill the double-click starts there fills the region around it.
class DrawingMachine {
public:
    DrawingMachine(SharedValues& values, Canvas& canvas) : m_values(values), m_canvas(canvas) {}

    // Before anything changes it the pen is black, dotted and R2_XORPEN, the fill black.
    const gdi::Pen& pen() const { return m_pen; }
    ScreenColour foreColour() const { return ScreenColour{m_pen.colour}; }
    void setForeColour(ScreenColour colour) { m_pen.colour = colour.value & gdi::kColourMask; }
    ScreenColour fillColour() const { return m_fill; }
    void setFillColour(ScreenColour colour) { m_fill = colour; }

    // The left button alone going down starts a drag there; any other state does nothing.
    void press(int buttons, float x, float y);
    // With the left button alone, the rubber band (or the clip frame) follows the pointer:
    // the stroke of dragStroke becomes the pen, the shape to the last drag point is drawn
    // again and the shape to (x, y) drawn; (x, y) becomes the drag point. The frame of clip
    // mode stays where the last drag left it, as the mark of the selection.
    void drag(int buttons, float x, float y, Modes modes);
    // Any button going up ends the tool's shape (the button state is not looked at): the
    // shape to the last drag point is drawn again with the pen as it is, then the final shape
    // to (x, y) with R2_COPYPEN, and the pen is left at R2_XORPEN. The drag point stays.
    // Without a tool nothing happens.
    void release(float x, float y, Tool tool);
    // Returns what the window runs for a double-click. The line and box tools end there;
    // otherwise, with the filled-box tool, the area around the press point bounded by
    // DrawForeColor is filled with it (pen left at R2_XORPEN, DrawForeColor the fill colour).
    // The fill does not depend on the command, which only changes check marks and which
    // picture is shown.
    DoubleClickCommand doubleClick(Modes modes);
    // Takes away every clip frame that drags left on the canvas's present pixels, by drawing
    // each once more with the frame's pen (which is left as the pen). A frame stays where a
    // drag left it, also after a new press starts another one; frames on pixels the canvas
    // has let go since are gone already and are not drawn.
    void removeClipFrames();

private:
    void drawShape(gdi::Shape shape, float x1, float y1, float x2, float y2);
    void replaceShape(gdi::Shape shape, float toX, float toY);
    // Notes that the clip frame between a and b was drawn once more: drawn twice it is gone.
    void toggleClipFrame(gdi::IntPoint a, gdi::IntPoint b);

    SharedValues& m_values;
    Canvas& m_canvas;
    gdi::Pen m_pen{0, gdi::PenStyle::Dotted, gdi::RasterOp::XorPen};
    ScreenColour m_fill{0};
    // The clip frames on the canvas's pixels of serial m_framesSerial, by their two corners.
    std::vector<std::pair<gdi::IntPoint, gdi::IntPoint>> m_frames;
    std::uint64_t m_framesSerial = 0;
};

} // namespace tavo::drawing
