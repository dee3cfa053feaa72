#pragma once

#include "platform/gdi/surface.h"
#include "platform/picture/colour.h"
#include "ui/main/picture_document.h"
#include "ui/main/picture_widgets.h"

#include <memory>
#include <vector>

namespace tavo {

// The work surface BUFFERPIC. It shows the picture it is given at natural size (it is the
// source of the zoom), or, once there are any, the document's work pixels, which the drawing
// tools draw on; what the tools do with the mouse is the drawing machine's
// (drawing_machine.h), to which the window forwards the mouse events this surface sends.
//
// Giving the surface a picture makes it the document's work picture. With persistent
// drawing on (edit mode) the work pixels are the surface's retained image and last until
// persistent drawing is turned off or another picture is given. Without it, drawings (the
// clip frame) are still kept in those pixels while the surface stays shown, so that an
// inverted frame drawn a second time always removes itself; they are let go when the surface
// is hidden or given a picture.
//
// Mouse events leave as signals with the button state (1 left, 2 right, 4 middle, summed for
// several) and the position in the surface's own pixels, which are the picture's pixels.
class WorkSurface : public MonoPictureWidget {
    Q_OBJECT
public:
    WorkSurface(PictureDocument& document, QWidget* parent = nullptr);
    ~WorkSurface() override;

    // Hides MonoPictureWidget::setPicture: the pixels drawn on belong to the old picture.
    void setPicture(std::shared_ptr<const picture::MonoPicture> picture);

    void setPersistentDrawing(bool on);
    bool persistentDrawing() const { return m_persistent; }

    // The colour of a surface without a picture.
    void setBackColour(ScreenColour colour);
    ScreenColour backColour() const { return m_back; }

    // Repaints the parts of the surface that drawing changed.
    void repaintChanged(const std::vector<gdi::IntRect>& rects);

signals:
    void mousePressed(int button, float x, float y);
    void mouseMoved(int button, float x, float y);
    void mouseReleased(int button, float x, float y);
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // Nothing on the surface shows the focus, so taking it (the first press) repaints nothing.
    void focusInEvent(QFocusEvent*) override {}
    void focusOutEvent(QFocusEvent*) override {}
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // Makes room for a part of pixels to paint; false when there is no memory for it.
    bool growPaintBuffer(std::size_t pixels);

    PictureDocument& m_document;
    std::vector<std::uint32_t> m_paintBuffer;
    bool m_persistent = false;
    ScreenColour m_back{0x00FFFFFF};
};

// The button state of a mouse event: 1 for the left button, 2 for the right, 4 for the
// middle, summed over the buttons held.
int buttonState(Qt::MouseButtons buttons);

} // namespace tavo
