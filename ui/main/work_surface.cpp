/*
 * Shows either the base widget's picture or the document's work pixels, and turns mouse events
 * into signals. The surface is registered with the document as a view from construction to
 * destruction. Change notices from the document only request repaints; shownPixels() chooses the
 * source afresh at each call.
 */
#include "ui/main/work_surface.h"

#include <QColor>
#include <QMouseEvent>

namespace tavo {
namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;

float positionX(const QMouseEvent& event) {
    return float(event.position().x());
}

float positionY(const QMouseEvent& event) {
    return float(event.position().y());
}

// A QRgb keeps blue in its low byte, as a palette entry does.
QColor toQColor(ScreenColour colour) {
    return QColor::fromRgb(toPalette(colour).value | kOpaque);
}

} // namespace

int buttonState(Qt::MouseButtons buttons) {
    // Left and middle held together give 1 + 4 = 5; no button gives 0.
    return (buttons.testFlag(Qt::LeftButton) ? 1 : 0) +
           (buttons.testFlag(Qt::RightButton) ? 2 : 0) +
           (buttons.testFlag(Qt::MiddleButton) ? 4 : 0);
}

WorkSurface::WorkSurface(PictureDocument& document, QWidget* parent)
    : MonoPictureWidget(parent), m_document(document) {
    // The destructor uses the document again, so it must outlive this surface.
    m_document.addView(*this);
}

WorkSurface::~WorkSurface() {
    m_document.removeView(*this);
}

void WorkSurface::setBackColour(ScreenColour colour) {
    // Masked before storing, so backColour() and blankPixels() return the masked value too.
    m_back = ScreenColour{colour.value & gdi::kColourMask};
    setEmptyColour(toQColor(m_back));
}

void WorkSurface::workPixelsChanged(const std::vector<gdi::IntRect>& rects) {
    for (const gdi::IntRect& rect : rects) {
        if (!rect.empty()) {
            update(rect.x, rect.y, rect.w, rect.h);
        }
    }
}

std::optional<ShownPixels> WorkSurface::shownPixels() const {
    // The reader returned below keeps this raw pointer, so the result must not outlive the
    // document's surface.
    const gdi::TiledSurface* pixels = m_document.drawnPixels();
    if (!pixels) {
        return MonoPictureWidget::shownPixels();
    }
    // The pixels' bytes are red, green, blue, 0: RGBX8888.
    return ShownPixels{
        QRect(0, 0, pixels->width(), pixels->height()),
        [pixels](const QRect& band, std::uint32_t* out, std::size_t stride) {
            pixels->read({band.x(), band.y(), band.width(), band.height()}, out, stride);
        },
        QImage::Format_RGBX8888, toQColor(m_back)};
}

void WorkSurface::mousePressEvent(QMouseEvent* event) {
    emit mousePressed(buttonState(event->buttons()), positionX(*event), positionY(*event));
}

void WorkSurface::mouseMoveEvent(QMouseEvent* event) {
    emit mouseMoved(buttonState(event->buttons()), positionX(*event), positionY(*event));
}

// Releasing left while right is held sends 2 | 1 = 3.
void WorkSurface::mouseReleaseEvent(QMouseEvent* event) {
    // The state while the event happens: the button going up is still counted.
    emit mouseReleased(buttonState(event->buttons() | event->button()), positionX(*event),
                       positionY(*event));
}

// Qt still delivers the second release, so a mouseReleased without its own mousePressed follows
// this signal.
void WorkSurface::mouseDoubleClickEvent(QMouseEvent*) {
    // The default would treat the double-click as another press.
    emit doubleClicked();
}

} // namespace tavo
