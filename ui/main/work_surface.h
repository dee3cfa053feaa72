#pragma once

#include "platform/gdi/surface.h"
#include "platform/gdi/tile_history.h"
#include "platform/gdi/tiled_surface.h"
#include "platform/picture/colour.h"
#include "ui/main/drawing_canvas.h"
#include "ui/main/picture_widgets.h"

#include <memory>
#include <vector>

namespace tavo {

// The work surface BUFFERPIC. It shows the picture it is given at natural size (it is the
// source of the zoom) and is the canvas the drawing tools draw on; what the tools do with
// the mouse is the drawing machine's (drawing_machine.h), to which the window forwards the
// mouse events this surface sends.
//
// Drawing needs the picture as 32-bit pixels, which are made a tile at a time where a
// drawing first touches the picture (gdi::TiledSurface; a flood fill makes them all). With
// persistent drawing on (edit mode) they are the surface's retained image and last until
// persistent drawing is turned off or another picture is given. Without it, drawings (the
// clip frame) are still kept in those pixels while the surface stays shown, so that an
// inverted frame drawn a second time always removes itself; they are let go when the surface
// is hidden or given a picture.
//
// In edit mode the surface keeps a history of the drawings (gdi::TileHistory): each drawing
// on the canvas joins the open step, which the window closes when a drawing command ends.
// The history goes whenever the pixels drawn on are let go or made afresh.
//
// Mouse events leave as signals with the button state (1 left, 2 right, 4 middle, summed for
// several) and the position in the surface's own pixels, which are the picture's pixels.
class WorkSurface : public MonoPictureWidget, public drawing::Canvas {
    Q_OBJECT
public:
    explicit WorkSurface(QWidget* parent = nullptr);

    // Hides MonoPictureWidget::setPicture: the pixels drawn on belong to the old picture.
    void setPicture(std::shared_ptr<const picture::MonoPicture> picture);

    void setPersistentDrawing(bool on);
    bool persistentDrawing() const { return m_persistent; }

    // The colour of a surface without a picture.
    void setBackColour(ScreenColour colour);
    ScreenColour backColour() const { return m_back; }

    // The canvas: drawing on the pixels, made from the picture if there are none yet. A tile
    // (or, for a flood fill, the whole surface) that cannot be had is std::bad_alloc before
    // anything is drawn.
    gdi::IntRect drawShape(gdi::Shape shape, gdi::IntPoint a, gdi::IntPoint b,
                           const gdi::Pen& pen) override;
    gdi::IntRect replaceFilledBox(gdi::IntPoint a, gdi::IntPoint from, gdi::IntPoint to,
                                  const gdi::Pen& pen) override;
    gdi::IntRect floodFill(gdi::IntPoint start, std::uint32_t boundary,
                           std::uint32_t fill) override;
    std::uint64_t pixelsSerial() const override { return m_pixelsSerial; }
    // Whether drawings join the history; turning it off forgets the history.
    void setKeepsHistory(bool on);
    // Ends the drawing command whose drawings the open step holds.
    void closeStep() { m_history.closeStep(); }
    // Takes back the last drawing command, or does the last one taken back again, and
    // repaints the tiles it put back; false when there is none or a command is under way.
    // std::bad_alloc, with nothing changed, when a tile cannot be had.
    bool undo();
    bool redo();
    const gdi::TileHistory& history() const { return m_history; }
    // Repaints the parts of the surface that drawing changed.
    void repaintChanged(const std::vector<gdi::IntRect>& rects);

    // The pixels drawn on as one surface, made from the picture if there are none yet (all
    // tiles: as large as the picture at 32 bits); null when there is nothing to draw on (no
    // picture and no size) or no memory for it.
    gdi::Surface* drawingPixels();
    // The tiled pixels a command draws on, made (with no tile yet) if there are none:
    // std::bad_alloc when there is no memory even for that.
    void makeDrawingPixels();
    // The pixels drawn on as they are now, a tile at a time (commands read them without making
    // them whole); null when nothing has needed pixels yet.
    const gdi::TiledSurface* drawnPixels() const;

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
    // Makes room for a part of pixels to paint; false when there is no memory for it.
    bool growPaintBuffer(std::size_t pixels);
    // The tiled pixels drawn on, made (without a tile yet) if there are none; null when there
    // is nothing to draw on.
    gdi::TiledSurface* canvas();
    // The canvas for a drawing, with the drawing joining the history's open step.
    gdi::TiledSurface* canvasForDrawing();

    gdi::TiledSurface m_pixels;
    gdi::TileHistory m_history; // of m_pixels
    bool m_keepsHistory = false;
    std::vector<std::uint32_t> m_paintBuffer;
    std::uint64_t m_pixelsSerial = 0; // counts the times m_pixels was made or let go
    bool m_persistent = false;
    ScreenColour m_back{0x00FFFFFF};
};

// The button state of a mouse event: 1 for the left button, 2 for the right, 4 for the
// middle, summed over the buttons held.
int buttonState(Qt::MouseButtons buttons);

} // namespace tavo
