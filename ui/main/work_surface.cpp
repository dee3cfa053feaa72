#include "ui/main/work_surface.h"

#include <QColor>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include <algorithm>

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
    m_back = colour.value & gdi::kColourMask;
    // A QRgb keeps blue in its low byte, as a palette entry does.
    setEmptyColour(QColor::fromRgb(toPalette(ScreenColour{m_back}).value | kOpaque));
}

gdi::Surface* WorkSurface::drawingPixels() {
    if (!m_pixels.isNull()) {
        return &m_pixels;
    }
    try {
        const auto& shown = picture();
        if (shown && !shown->bitmap.empty()) {
            // The picture keeps its colours in palette order, the surface in screen order.
            m_pixels = gdi::Surface::fromMono(shown->bitmap,
                                              toScreen(PaletteColour{shown->backColour}).value,
                                              toScreen(PaletteColour{shown->foreColour}).value);
        } else {
            m_pixels = gdi::Surface(width(), height(), m_back);
        }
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

void WorkSurface::drawShape(drawing::Shape shape, float x1, float y1, float x2, float y2) {
    const gdi::IntPoint a = drawing::toPixel(x1, y1);
    const gdi::IntPoint b = drawing::toPixel(x2, y2);
    if (a == b) {
        return;
    }
    gdi::Surface* pixels = drawingPixels();
    if (!pixels) {
        return;
    }
    repaintShape(shape, a, b, gdi::drawShape(*pixels, shape, a, b, pen()));
}

void WorkSurface::replaceShape(drawing::Shape shape, float startX, float startY, float fromX,
                               float fromY, float toX, float toY) {
    const gdi::IntPoint a = drawing::toPixel(startX, startY);
    const gdi::IntPoint from = drawing::toPixel(fromX, fromY);
    const gdi::IntPoint to = drawing::toPixel(toX, toY);
    if (shape != drawing::Shape::FilledBox || a == from || a == to) {
        drawShape(shape, startX, startY, fromX, fromY);
        drawShape(shape, startX, startY, toX, toY);
        return;
    }
    gdi::Surface* pixels = drawingPixels();
    if (!pixels) {
        return;
    }
    const gdi::IntRect changed = pixels->replaceFilledBox(a, from, to, pen());
    if (changed.empty()) {
        return;
    }
    const auto box = [](gdi::IntPoint p, gdi::IntPoint q) {
        return QRect(QPoint(std::min(p.x, q.x), std::min(p.y, q.y)),
                     QPoint(std::max(p.x, q.x), std::max(p.y, q.y)));
    };
    QRegion region = QRegion(box(a, from));
    region = undoesItself(m_op) ? region.xored(QRegion(box(a, to))) : region.united(box(a, to));
    update(region & toQRect(changed));
}

void WorkSurface::floodFill(float x, float y, std::uint32_t boundary) {
    gdi::Surface* pixels = drawingPixels();
    if (!pixels) {
        return;
    }
    repaint(pixels->floodFill(drawing::toPixel(x, y), boundary, m_fill));
}

void WorkSurface::repaintShape(drawing::Shape shape, gdi::IntPoint a, gdi::IntPoint b,
                               const gdi::IntRect& changed) {
    drawing::repaintRects(shape, a, b, changed, m_repaintRects);
    for (const gdi::IntRect& rect : m_repaintRects) {
        repaint(rect);
    }
}

void WorkSurface::repaint(const gdi::IntRect& rect) {
    if (!rect.empty()) {
        update(toQRect(rect));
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
