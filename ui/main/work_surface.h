#pragma once

#include "platform/gdi/surface.h"
#include "platform/picture/colour.h"
#include "ui/main/picture_document.h"
#include "ui/main/picture_widgets.h"

#include <vector>

namespace tavo {

// The work surface BUFFERPIC. It shows the picture it is given at natural size (it is the
// source of the zoom), or, while there are any, the document's work pixels, which the drawing
// tools draw on; it repaints what the document says changed. What the tools do with the mouse
// is the drawing machine's (drawing_machine.h), to which the window forwards the mouse events
// this surface sends.
//
// Mouse events leave as signals with the button state (1 left, 2 right, 4 middle, summed for
// several) and the position in the surface's own pixels, which are the picture's pixels.
class WorkSurface : public MonoPictureWidget, private WorkPixelsView {
    Q_OBJECT
public:
    WorkSurface(PictureDocument& document, QWidget* parent = nullptr);
    ~WorkSurface() override;

    // The colour of a surface without a picture, and of its blank work pixels.
    void setBackColour(ScreenColour colour);
    ScreenColour backColour() const { return m_back; }
    // Blank work pixels of the surface's size and colour, for a surface without a picture.
    BlankPixels blankPixels() const { return {width(), height(), m_back}; }

signals:
    void mousePressed(int button, float x, float y);
    void mouseMoved(int button, float x, float y);
    void mouseReleased(int button, float x, float y);
    void doubleClicked();

protected:
    std::optional<ShownPixels> shownPixels() const override;
    // Nothing on the surface shows the focus, so taking it (the first press) repaints nothing.
    void focusInEvent(QFocusEvent*) override {}
    void focusOutEvent(QFocusEvent*) override {}
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void workPixelsChanged(const std::vector<gdi::IntRect>& rects) override;
    void workPixelsReplaced() override { update(); }

    PictureDocument& m_document;
    ScreenColour m_back{0x00FFFFFF};
};

// The button state of a mouse event: 1 for the left button, 2 for the right, 4 for the
// middle, summed over the buttons held.
int buttonState(Qt::MouseButtons buttons);

} // namespace tavo
