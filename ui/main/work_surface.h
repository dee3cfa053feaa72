#pragma once

#include "core/colour.h"
#include "platform/gdi/surface.h"
#include "ui/main/drawing_geometry.h"
#include "ui/main/picture_widgets.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tavo {

// The work surface BUFFERPIC. It shows the picture it is given at natural size (it is the
// source of the zoom) and is drawn on with a pen whose colour, style and raster operation
// stay as last set, like a device context.
//
// Drawing needs the picture as 32-bit pixels, which are made from the picture when first
// needed. With persistent drawing on (edit mode) they are the surface's retained image and
// last until persistent drawing is turned off or another picture is given. Without it,
// drawings (the clip frame) are still kept in those pixels while the surface stays shown, so
// that an inverted frame drawn a second time always removes itself; they are let go when
// the surface is hidden or given a picture.
//
// Mouse events leave as signals with the button state (1 left, 2 right, 4 middle, summed for
// several) and the position in the surface's own pixels, which are the picture's pixels.
class WorkSurface : public MonoPictureWidget {
    Q_OBJECT
public:
    explicit WorkSurface(QWidget* parent = nullptr);

    // Hides MonoPictureWidget::setPicture: the pixels drawn on belong to the old picture.
    void setPicture(std::shared_ptr<const picture::MonoPicture> picture);

    void setPersistentDrawing(bool on);
    bool persistentDrawing() const { return m_persistent; }

    // The colours of the drawing attributes.
    void setBackColour(ScreenColour colour);
    ScreenColour backColour() const { return ScreenColour{m_back}; }
    void setForeColour(ScreenColour colour) { m_fore = colour.value; }
    ScreenColour foreColour() const { return ScreenColour{m_fore}; }
    void setFillColour(ScreenColour colour) { m_fill = colour.value; }
    ScreenColour fillColour() const { return ScreenColour{m_fill}; }
    void setPenStyle(gdi::PenStyle style) { m_style = style; }
    gdi::PenStyle penStyle() const { return m_style; }
    void setRasterOp(gdi::RasterOp op) { m_op = op; }
    gdi::RasterOp rasterOp() const { return m_op; }

    // Draws shape between two positions, rounded to pixels, with the current attributes,
    // and repaints what it changed. A shape whose two points fall on one pixel paints
    // nothing: so the first click of a double-click leaves the pixel under the pointer as it
    // was, and a flood fill started there fills the region around it.
    void drawShape(drawing::Shape shape, float x1, float y1, float x2, float y2);
    // One step of a rubber band: the same pixels as drawShape(shape, start, from) and then
    // drawShape(shape, start, to), but a filled box only draws where the two boxes differ
    // (with an operation that undoes itself the pixels inside both come back as they were).
    void replaceShape(drawing::Shape shape, float startX, float startY, float fromX, float fromY,
                      float toX, float toY);
    // The platform's FloodFill: fills with the fill colour the area around the pixel of
    // (x, y) that is bounded by the boundary colour.
    void floodFill(float x, float y, std::uint32_t boundary);

    // The pixels drawn on, made from the picture if there are none yet; null when there is
    // nothing to draw on (no picture and no size) or no memory for it.
    gdi::Surface* drawingPixels();
    // The retained image as it is now; null when nothing has needed pixels yet.
    const gdi::Surface* retainedImage() const { return m_pixels.isNull() ? nullptr : &m_pixels; }

signals:
    void mousePressed(int button, float x, float y);
    void mouseMoved(int button, float x, float y);
    void mouseReleased(int button, float x, float y);
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // Nothing on the surface shows the focus, so taking it (the first press) repaints nothing.
    void focusInEvent(QFocusEvent*) override {}
    void focusOutEvent(QFocusEvent*) override {}
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void releasePixels();
    gdi::Pen pen() const { return {m_fore, m_style, m_op}; }
    void repaintShape(drawing::Shape shape, gdi::IntPoint a, gdi::IntPoint b,
                      const gdi::IntRect& changed);
    void repaint(const gdi::IntRect& rect);

    gdi::Surface m_pixels;
    bool m_persistent = false;
    std::uint32_t m_back = 0x00FFFFFF;
    std::uint32_t m_fore = 0;
    std::uint32_t m_fill = 0;
    gdi::PenStyle m_style = gdi::PenStyle::Dotted;
    gdi::RasterOp m_op = gdi::RasterOp::XorPen;
    std::vector<gdi::IntRect> m_repaintRects;
};

// The button state of a mouse event: 1 for the left button, 2 for the right, 4 for the
// middle, summed over the buttons held.
int buttonState(Qt::MouseButtons buttons);

} // namespace tavo
