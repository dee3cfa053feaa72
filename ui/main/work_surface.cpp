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

WorkSurface::WorkSurface(PictureDocument& document, QWidget* parent)
    : MonoPictureWidget(parent), m_document(document) {
    m_document.onWorkPixelsChanged([this] { update(); });
}

WorkSurface::~WorkSurface() {
    m_document.onWorkPixelsChanged({});
}

void WorkSurface::setPicture(std::shared_ptr<const picture::MonoPicture> picture) {
    m_document.setWorkPicture(picture);
    MonoPictureWidget::setPicture(std::move(picture));
    if (m_persistent) {
        m_document.makeWorkPixelsIfPossible();
    }
}

void WorkSurface::setPersistentDrawing(bool on) {
    m_persistent = on;
    if (on) {
        m_document.makeWorkPixelsIfPossible();
    } else {
        m_document.releaseWorkPixels();
    }
}

void WorkSurface::setBackColour(ScreenColour colour) {
    m_back = ScreenColour{colour.value & gdi::kColourMask};
    m_document.setBlank(width(), height(), m_back);
    // A QRgb keeps blue in its low byte, as a palette entry does.
    setEmptyColour(QColor::fromRgb(toPalette(m_back).value | kOpaque));
}

void WorkSurface::resizeEvent(QResizeEvent* event) {
    m_document.setBlank(width(), height(), m_back);
    MonoPictureWidget::resizeEvent(event);
}

void WorkSurface::repaintChanged(const std::vector<gdi::IntRect>& rects) {
    for (const gdi::IntRect& rect : rects) {
        if (!rect.empty()) {
            update(toQRect(rect));
        }
    }
}

void WorkSurface::paintEvent(QPaintEvent* event) {
    const gdi::TiledSurface& pixels = m_document.workPixels();
    if (pixels.isNull()) {
        MonoPictureWidget::paintEvent(event);
        return;
    }
    // Only what lies inside the parent is on screen; the rest is scrolled out of sight.
    QRect visible = rect() & QRect(0, 0, pixels.width(), pixels.height());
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
        pixels.read({part.x(), part.y(), part.width(), part.height()}, m_paintBuffer.data(),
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
        m_document.releaseWorkPixels();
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
