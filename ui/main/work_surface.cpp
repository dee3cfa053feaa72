#include "ui/main/work_surface.h"

#include <QColor>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <new>

namespace tavo {
namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;

QRect toQRect(const gdi::IntRect& rect) {
    return {rect.x, rect.y, rect.w, rect.h};
}

float positionX(const QMouseEvent& event) {
    return float(event.position().x());
}

float positionY(const QMouseEvent& event) {
    return float(event.position().y());
}

} // namespace

int buttonState(Qt::MouseButtons buttons) {
    return (buttons.testFlag(Qt::LeftButton) ? 1 : 0) +
           (buttons.testFlag(Qt::RightButton) ? 2 : 0) +
           (buttons.testFlag(Qt::MiddleButton) ? 4 : 0);
}

WorkSurface::WorkSurface(QWidget* parent) : MonoPictureWidget(parent) {}

void WorkSurface::setPicture(std::shared_ptr<const picture::MonoPicture> picture) {
    releasePixels();
    MonoPictureWidget::setPicture(std::move(picture));
    if (m_persistent) {
        drawingPixels();
    }
}

void WorkSurface::setPersistentDrawing(bool on) {
    m_persistent = on;
    if (on) {
        drawingPixels();
    } else {
        releasePixels();
    }
}

void WorkSurface::setBackColour(ScreenColour colour) {
    m_back = ScreenColour{colour.value & gdi::kColourMask};
    // A QRgb keeps blue in its low byte, as a palette entry does.
    setEmptyColour(QColor::fromRgb(toPalette(m_back).value | kOpaque));
}

void WorkSurface::makeDrawingPixels() {
    if (!m_pixels.isNull()) {
        return;
    }
    const auto& shown = picture();
    if (shown && !shown->bitmap.empty()) {
        // The picture keeps its colours in palette order, the surface in screen order.
        m_pixels =
            gdi::Surface::fromMono(shown->bitmap, toScreen(PaletteColour{shown->backColour}).value,
                                   toScreen(PaletteColour{shown->foreColour}).value);
    } else {
        m_pixels = gdi::Surface(width(), height(), m_back.value);
    }
    update();
}

gdi::Surface* WorkSurface::drawingPixels() {
    if (!m_pixels.isNull()) {
        return &m_pixels;
    }
    try {
        makeDrawingPixels();
    } catch (const std::bad_alloc&) {
        // A picture too large for a 32-bit copy stays on show; there is just nothing to draw on.
        m_pixels = gdi::Surface{};
    }
    update();
    return m_pixels.isNull() ? nullptr : &m_pixels;
}

void WorkSurface::releasePixels() {
    if (m_pixels.isNull()) {
        return;
    }
    m_pixels = gdi::Surface{};
    update();
}

gdi::IntRect WorkSurface::drawShape(gdi::Shape shape, gdi::IntPoint a, gdi::IntPoint b,
                                    const gdi::Pen& pen) {
    gdi::Surface* pixels = drawingPixels();
    return pixels ? gdi::drawShape(*pixels, shape, a, b, pen) : gdi::IntRect{};
}

gdi::IntRect WorkSurface::replaceFilledBox(gdi::IntPoint a, gdi::IntPoint from, gdi::IntPoint to,
                                           const gdi::Pen& pen) {
    gdi::Surface* pixels = drawingPixels();
    return pixels ? pixels->replaceFilledBox(a, from, to, pen) : gdi::IntRect{};
}

gdi::IntRect WorkSurface::floodFill(gdi::IntPoint start, std::uint32_t boundary,
                                    std::uint32_t fill) {
    gdi::Surface* pixels = drawingPixels();
    return pixels ? pixels->floodFill(start, boundary, fill) : gdi::IntRect{};
}

void WorkSurface::repaintChanged(const std::vector<gdi::IntRect>& rects) {
    for (const gdi::IntRect& rect : rects) {
        if (!rect.empty()) {
            update(toQRect(rect));
        }
    }
}

void WorkSurface::paintEvent(QPaintEvent* event) {
    if (m_pixels.isNull()) {
        MonoPictureWidget::paintEvent(event);
        return;
    }
    // Only what lies inside the parent is on screen; the rest is scrolled out of sight.
    QRect visible = rect() & QRect(0, 0, m_pixels.width(), m_pixels.height());
    if (const QWidget* parent = parentWidget()) {
        visible &= QRect(mapFromParent(QPoint(0, 0)), parent->size());
    }
    QPainter painter(this);
    const qsizetype stride = qsizetype(m_pixels.width()) * qsizetype(sizeof(std::uint32_t));
    for (const QRect& dirty : event->region()) {
        const QRect part = dirty & visible;
        if (part.isEmpty()) {
            continue;
        }
        // The pixels' bytes are red, green, blue, 0: RGBX8888, shown in place without a copy.
        const QImage image(reinterpret_cast<const uchar*>(m_pixels.row(part.y()) + part.x()),
                           part.width(), part.height(), stride, QImage::Format_RGBX8888);
        painter.drawImage(part.topLeft(), image);
    }
}

void WorkSurface::hideEvent(QHideEvent* event) {
    // Hidden by the program (not by minimising the window): transient drawings end here.
    if (!m_persistent && isHidden()) {
        releasePixels();
    }
    MonoPictureWidget::hideEvent(event);
}

void WorkSurface::mousePressEvent(QMouseEvent* event) {
    emit mousePressed(buttonState(event->buttons()), positionX(*event), positionY(*event));
}

void WorkSurface::mouseMoveEvent(QMouseEvent* event) {
    emit mouseMoved(buttonState(event->buttons()), positionX(*event), positionY(*event));
}

void WorkSurface::mouseReleaseEvent(QMouseEvent* event) {
    // The state while the event happens: the button going up is still counted.
    emit mouseReleased(buttonState(event->buttons() | event->button()), positionX(*event),
                       positionY(*event));
}

void WorkSurface::mouseDoubleClickEvent(QMouseEvent*) {
    // The default would treat the double-click as another press.
    emit doubleClicked();
}

} // namespace tavo
