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
        canvas();
    }
}

void WorkSurface::setPersistentDrawing(bool on) {
    m_persistent = on;
    if (on) {
        canvas();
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
    m_history.clear();
    const auto& shown = picture();
    if (shown && !shown->bitmap.empty()) {
        // The picture keeps its colours in palette order, the surface in screen order.
        m_pixels =
            gdi::TiledSurface(std::shared_ptr<const gdi::MonoBitmap>(shown, &shown->bitmap),
                              toScreen(shown->backColour).value, toScreen(shown->foreColour).value);
    } else {
        m_pixels = gdi::TiledSurface(width(), height(), m_back.value);
    }
    ++m_pixelsSerial;
    update();
}

gdi::TiledSurface* WorkSurface::canvas() {
    try {
        makeDrawingPixels();
    } catch (const std::bad_alloc&) {
        // There is just nothing to draw on; the picture stays on show.
        m_pixels = gdi::TiledSurface{};
    }
    return m_pixels.isNull() ? nullptr : &m_pixels;
}

gdi::Surface* WorkSurface::drawingPixels() {
    gdi::TiledSurface* pixels = canvas();
    try {
        return pixels ? &pixels->whole() : nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

const gdi::TiledSurface* WorkSurface::drawnPixels() const {
    return m_pixels.isNull() ? nullptr : &m_pixels;
}

void WorkSurface::releasePixels() {
    if (m_pixels.isNull()) {
        return;
    }
    m_history.clear();
    m_pixels = gdi::TiledSurface{};
    ++m_pixelsSerial;
    update();
}

void WorkSurface::setKeepsHistory(bool on) {
    m_keepsHistory = on;
    if (!on) {
        m_history.clear();
    }
}

gdi::TiledSurface* WorkSurface::canvasForDrawing() {
    gdi::TiledSurface* pixels = canvas();
    if (pixels && m_keepsHistory) {
        m_history.openStep(*pixels);
    }
    return pixels;
}

bool WorkSurface::undo() {
    if (!m_history.canUndo() || m_history.stepOpen()) {
        return false;
    }
    repaintChanged(m_history.undo(m_pixels));
    return true;
}

bool WorkSurface::redo() {
    if (!m_history.canRedo() || m_history.stepOpen()) {
        return false;
    }
    repaintChanged(m_history.redo(m_pixels));
    return true;
}

gdi::IntRect WorkSurface::drawShape(gdi::Shape shape, gdi::IntPoint a, gdi::IntPoint b,
                                    const gdi::Pen& pen) {
    gdi::TiledSurface* pixels = canvasForDrawing();
    return pixels ? pixels->drawShape(shape, a, b, pen) : gdi::IntRect{};
}

gdi::IntRect WorkSurface::replaceFilledBox(gdi::IntPoint a, gdi::IntPoint from, gdi::IntPoint to,
                                           const gdi::Pen& pen) {
    gdi::TiledSurface* pixels = canvasForDrawing();
    return pixels ? pixels->replaceFilledBox(a, from, to, pen) : gdi::IntRect{};
}

gdi::IntRect WorkSurface::floodFill(gdi::IntPoint start, std::uint32_t boundary,
                                    std::uint32_t fill) {
    gdi::TiledSurface* pixels = canvasForDrawing();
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
    for (const QRect& dirty : event->region()) {
        const QRect part = dirty & visible;
        if (part.isEmpty()) {
            continue;
        }
        const std::size_t needed = std::size_t(part.width()) * std::size_t(part.height());
        if (m_paintBuffer.size() < needed && !growPaintBuffer(needed)) {
            // Qt calls this, and nothing may throw through it: without the memory for the
            // part it shows the background until the next paint.
            painter.fillRect(part, QColor::fromRgb(toPalette(m_back).value | kOpaque));
            continue;
        }
        m_pixels.read({part.x(), part.y(), part.width(), part.height()}, m_paintBuffer.data(),
                      std::size_t(part.width()));
        // The pixels' bytes are red, green, blue, 0: RGBX8888.
        const QImage image(
            reinterpret_cast<const uchar*>(m_paintBuffer.data()), part.width(), part.height(),
            qsizetype(part.width()) * qsizetype(sizeof(std::uint32_t)), QImage::Format_RGBX8888);
        painter.drawImage(part.topLeft(), image);
    }
}

bool WorkSurface::growPaintBuffer(std::size_t pixels) {
    try {
        m_paintBuffer.resize(pixels);
        return true;
    } catch (const std::bad_alloc&) {
        m_paintBuffer = {};
        return false;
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
