/*
 * Turns presses, drags, releases and double-clicks into shapes on the canvas. A press puts both
 * drag points on one spot; a drag draws the previous band again to take it away, draws the new one
 * and only then moves the end point. A release removes the last band and draws the final shape.
 * Clip frames are also noted by their corners, together with the serial of the pixels they lie on,
 * so that removeClipFrames can undo them later.
 */
#include "ui/main/drawing_machine.h"

#include "ui/main/drawing_geometry.h"

#include <algorithm>

namespace tavo::drawing {
namespace {

using gdi::PenStyle;
using gdi::RasterOp;
using gdi::Shape;

constexpr std::uint32_t kBlack = 0;
constexpr gdi::Pen kClipFramePen{kBlack, PenStyle::Dotted, RasterOp::Not};

} // namespace

std::optional<Stroke> dragStroke(Modes modes, ScreenColour drawColour) {
    const gdi::Pen band{drawColour.value, PenStyle::Solid, RasterOp::NotXorPen};
    if (modes.tool == Tool::Line) {
        return Stroke{band, Shape::Line};
    }
    if (modes.tool == Tool::Box) {
        return Stroke{band, Shape::Box};
    }
    // Tested after the line and box tools but before the filled box: with FilledBox checked in
    // clip mode a drag draws the frame.
    if (modes.clipMode) {
        return Stroke{kClipFramePen, Shape::Box};
    }
    if (modes.tool == Tool::FilledBox) {
        return Stroke{band, Shape::FilledBox};
    }
    return std::nullopt;
}

std::optional<Shape> shapeOf(Tool tool) {
    switch (tool) {
    case Tool::None:
        return std::nullopt;
    case Tool::Line:
        return Shape::Line;
    case Tool::Box:
        return Shape::Box;
    case Tool::FilledBox:
        return Shape::FilledBox;
    }
    return std::nullopt;
}

void DrawingMachine::press(int buttons, float x, float y) {
    if (buttons != kLeftButtonAlone) {
        return;
    }
    m_values.StartX = x;
    m_values.StartY = y;
    // With the end on the start, the first drag finds no old band to take away.
    m_values.EndX = x;
    m_values.EndY = y;
}

void DrawingMachine::drag(int buttons, float x, float y, Modes modes) {
    if (buttons != kLeftButtonAlone) {
        return;
    }
    const std::optional<Stroke> stroke = dragStroke(modes, m_values.DrawForeColor);
    if (!stroke) {
        return;
    }
    m_pen = stroke->pen;
    replaceShape(stroke->shape, x, y);
    // The box tool's band is a Box too; only the pen tells the frame from it.
    if (stroke->shape == Shape::Box && stroke->pen == kClipFramePen) {
        // Mirrors the two draws of replaceShape. Press at (10,10), drag to (20,20), then (30,25):
        // the second drag erases the note (10,10)-(20,20) and adds (10,10)-(30,25).
        toggleClipFrame(toPixel(m_values.StartX, m_values.StartY),
                        toPixel(m_values.EndX, m_values.EndY));
        toggleClipFrame(toPixel(m_values.StartX, m_values.StartY), toPixel(x, y));
    }
    m_values.EndX = x;
    m_values.EndY = y;
}

void DrawingMachine::release(float x, float y, Tool tool) {
    const std::optional<Shape> shape = shapeOf(tool);
    if (!shape) {
        return;
    }
    const SharedValues& v = m_values;
    drawShape(*shape, v.StartX, v.StartY, v.EndX, v.EndY);
    m_pen.op = RasterOp::CopyPen;
    drawShape(*shape, v.StartX, v.StartY, x, y);
    m_pen.op = RasterOp::XorPen;
}

DoubleClickCommand DrawingMachine::doubleClick(Modes modes) {
    if (modes.tool == Tool::Line) {
        return DoubleClickCommand::EndLineTool;
    }
    if (modes.tool == Tool::Box) {
        return DoubleClickCommand::EndBoxTool;
    }
    if (modes.tool == Tool::FilledBox) {
        m_pen.op = RasterOp::XorPen;
        m_fill = m_values.DrawForeColor;
        const gdi::IntPoint start = toPixel(m_values.StartX, m_values.StartY);
        m_canvas.floodFill(start, m_values.DrawForeColor.value, m_fill.value);
    }
    // Also reached after a fill, so in clip mode the filled-box tool fills and still returns
    // LeaveClipMode.
    return modes.clipMode ? DoubleClickCommand::LeaveClipMode : DoubleClickCommand::None;
}

void DrawingMachine::removeClipFrames() {
    const bool onCanvas = m_framesSerial == m_canvas.pixelsSerial();
    if (onCanvas && !m_frames.empty()) {
        m_pen = kClipFramePen;
        for (const auto& [a, b] : m_frames) {
            m_canvas.drawShape(Shape::Box, a, b, m_pen);
        }
    }
    m_frames.clear();
}

void DrawingMachine::toggleClipFrame(gdi::IntPoint a, gdi::IntPoint b) {
    // Notes about earlier pixels must go before the new serial is taken, or removeClipFrames would
    // draw those frames onto pixels that never had them.
    if (m_framesSerial != m_canvas.pixelsSerial()) {
        m_frames.clear();
        m_framesSerial = m_canvas.pixelsSerial();
    }
    if (a == b) {
        return; // not drawn
    }
    const auto same = [a, b](const auto& frame) { return frame.first == a && frame.second == b; };
    if (const auto at = std::find_if(m_frames.begin(), m_frames.end(), same);
        at != m_frames.end()) {
        m_frames.erase(at);
    } else {
        m_frames.emplace_back(a, b);
    }
}

void DrawingMachine::drawShape(Shape shape, float x1, float y1, float x2, float y2) {
    const gdi::IntPoint a = toPixel(x1, y1);
    const gdi::IntPoint b = toPixel(x2, y2);
    if (a == b) {
        return;
    }
    m_canvas.drawShape(shape, a, b, m_pen);
}

// The same pixels as drawing the shape to the last drag point and then to (toX, toY), but a
// filled box only draws where the two boxes differ.
void DrawingMachine::replaceShape(Shape shape, float toX, float toY) {
    const SharedValues& v = m_values;
    const gdi::IntPoint a = toPixel(v.StartX, v.StartY);
    const gdi::IntPoint from = toPixel(v.EndX, v.EndY);
    const gdi::IntPoint to = toPixel(toX, toY);
    // replaceFilledBox is kept for two boxes that are both drawn. If either end falls on the start
    // pixel, that box counts as not drawn, and drawShape leaves it out.
    if (shape != Shape::FilledBox || a == from || a == to) {
        drawShape(shape, v.StartX, v.StartY, v.EndX, v.EndY);
        drawShape(shape, v.StartX, v.StartY, toX, toY);
        return;
    }
    m_canvas.replaceFilledBox(a, from, to, m_pen);
}

} // namespace tavo::drawing
