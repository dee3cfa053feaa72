/*
 * Paints one-bit pictures and zooms of them by expanding just the visible part of a paint event to
 * 32-bit pixels. Setting a picture or a view fits the widget to it and schedules a repaint;
 * paintEvent later clips to the parent and hands ExpandBuffer a callback that fills one band at a
 * time. Both widgets catch a failed allocation inside paintEvent, drop their buffer and fill the
 * area with a plain colour instead.
 */
#include "ui/main/picture_widgets.h"

#include "platform/gdi/expand.h"
#include "platform/posix/start_times.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <new>

namespace tavo {
namespace {

// Fills the top byte, which is 0 in the stored colours and which Format_RGB32 expects to be 0xFF.
constexpr std::uint32_t kOpaque = 0xFF000000u;
// The pixels of a band: 256 KiB, well inside a core's cache.
constexpr int kBandPixels = 64 * 1024;

// The part of the widget inside its parent: the rest is scrolled out of sight.
QRect onScreen(const QWidget& widget) {
    QRect part = widget.rect();
    if (const QWidget* parent = widget.parentWidget()) {
        // The parent's area in the widget's own coordinates: a widget 1000 wide at x = -300 in a
        // parent 800 wide keeps columns 300 to 999.
        part &= QRect(widget.mapFromParent(QPoint(0, 0)), parent->size());
    }
    return part;
}

// The bounding part of a paint event that is on screen.
QRect visiblePart(const QWidget& widget, const QPaintEvent& event) {
    return event.rect() & onScreen(widget);
}

// The parts of a paint event that are on screen, so that nothing scrolled out of sight is
// expanded.
QRegion onScreenRegion(const QWidget& widget, const QPaintEvent& event) {
    return event.region() & onScreen(widget);
}

gdi::IntRect toIntRect(const QRect& rect) {
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

} // namespace

void ExpandBuffer::draw(QPainter& painter, const QRect& target, const Expand& expand,
                        QImage::Format format) {
    const int width = target.width();
    // A width of 1000 gives bands of 65 rows; a width above kBandPixels still gets one row, so the
    // buffer then outgrows that figure. The target must not be empty, as std::clamp needs its
    // upper bound to be at least 1.
    const int bandRows = std::clamp(kBandPixels / std::max(width, 1), 1, target.height());
    const std::size_t needed = std::size_t(width) * std::size_t(bandRows);
    // Grows but never shrinks here, and may throw before this call has drawn anything.
    if (m_pixels.size() < needed) {
        m_pixels.resize(needed);
    }
    for (int top = target.top(); top <= target.bottom(); top += bandRows) {
        // QRect::bottom() is the last row inside, hence the + 1. A target 1000 wide and 100 high
        // is drawn as 65 rows, then 35.
        const QRect band(target.left(), top, width, std::min(bandRows, target.bottom() + 1 - top));
        expand(band, m_pixels.data(), std::size_t(width));
        // Wraps the buffer without copying it, so the image has to be drawn before the next band
        // overwrites the pixels.
        const QImage image(reinterpret_cast<const uchar*>(m_pixels.data()), width, band.height(),
                           qsizetype(width * sizeof(std::uint32_t)), format);
        painter.drawImage(band.topLeft(), image);
    }
}

MonoPictureWidget::MonoPictureWidget(QWidget* parent) : QWidget(parent) {}

void MonoPictureWidget::setPicture(std::shared_ptr<const picture::MonoPicture> picture) {
    m_picture = std::move(picture);
    // With this set Qt does not clear the background first. It must be off when there is neither
    // picture nor colour, or the parent would not show through.
    setAttribute(Qt::WA_OpaquePaintEvent, m_picture || m_emptyColour);
    if (m_picture) {
        resize(m_picture->bitmap.width, m_picture->bitmap.height);
    }
    update();
}

void MonoPictureWidget::setEmptyColour(std::optional<QColor> colour) {
    m_emptyColour = colour;
    setAttribute(Qt::WA_OpaquePaintEvent, m_picture || m_emptyColour);
    update();
}

std::optional<ShownPixels> MonoPictureWidget::shownPixels() const {
    if (!m_picture || m_picture->bitmap.empty()) {
        return std::nullopt;
    }
    const gdi::MonoBitmap& bitmap = m_picture->bitmap;
    const std::uint32_t back = m_picture->backColour.value | kOpaque;
    const std::uint32_t fore = m_picture->foreColour.value | kOpaque;
    // The callback refers to the bitmap inside m_picture, so the result is to be used before the
    // next setPicture; paintEvent uses it up at once.
    return ShownPixels{
        QRect(0, 0, bitmap.width, bitmap.height),
        [&bitmap, back, fore](const QRect& band, std::uint32_t* pixels, std::size_t stride) {
            gdi::expandMono(bitmap, toIntRect(band), back, fore, pixels, stride);
        },
        QImage::Format_RGB32, QColor::fromRgb(back)};
}

void MonoPictureWidget::paintEvent(QPaintEvent* event) {
    const QRegion visible = onScreenRegion(*this, *event);
    if (visible.isEmpty()) {
        return;
    }
    QPainter painter(this);
    const std::optional<ShownPixels> shown = shownPixels();
    if (!shown) {
        if (m_emptyColour) {
            for (const QRect& part : visible) {
                painter.fillRect(part, *m_emptyColour);
            }
        }
        return;
    }
    for (const QRect& part : visible & shown->bounds) {
        try {
            m_buffer.draw(painter, part, shown->expand, shown->format);
        } catch (const std::bad_alloc&) {
            // Qt calls this, and nothing may throw through it: without the memory to expand
            // the part, it shows the fallback colour until the next paint.
            m_buffer = ExpandBuffer{};
            // Covers the whole part, including bands drawn before the memory ran out.
            painter.fillRect(part, shown->fallback);
        }
    }
    start_times::note("picture painted");
    if (start_times::reportDue()) {
        QTimer::singleShot(0, [] { start_times::report(); }); // once this frame is out
    }
}

ZoomSurface::ZoomSurface(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ZoomSurface::setView(gdi::ZoomView view, std::uint32_t back, std::uint32_t fore) {
    m_view = std::move(view);
    // The cached image belongs to the old view; image() renders the new one when next asked.
    m_image.reset();
    m_back = back;
    m_fore = fore;
    resize(m_view.width(), m_view.height());
    update();
}

// The reference holds until setView or releaseImage drops the cache.
const gdi::ZoomedBitmap& ZoomSurface::image() const {
    if (!m_image) {
        m_image = m_view.render({0, 0, m_view.width(), m_view.height()});
    }
    return *m_image;
}

void ZoomSurface::releaseImage() {
    m_view = gdi::ZoomView{};
    m_image.reset();
}

void ZoomSurface::paintEvent(QPaintEvent* event) {
    // Takes the bounding rectangle, not the region, so that the zoom is rendered once per paint.
    const QRect part = visiblePart(*this, *event);
    if (part.isEmpty()) {
        return;
    }
    QPainter painter(this);
    const QRect inside = part & QRect(0, 0, m_view.width(), m_view.height());
    // The widget may reach past the view, and as an opaque widget it must paint those pixels too;
    // the zoom is then drawn over this fill.
    if (inside != part) {
        painter.fillRect(part, QColor::fromRgb(m_back | kOpaque));
    }
    if (inside.isEmpty()) {
        return;
    }
    try {
        const gdi::ZoomedBitmap shown = m_view.render(toIntRect(inside));
        m_buffer.draw(painter, inside,
                      [&](const QRect& band, std::uint32_t* pixels, std::size_t stride) {
                          // The rendered part has its origin at inside's top left: with inside at
                          // (300, 200), a band at (300, 265) is read from (0, 65).
                          gdi::expandZoomed(shown, toIntRect(band.translated(-inside.topLeft())),
                                            m_back | kOpaque, m_fore | kOpaque, pixels, stride);
                      });
    } catch (const std::bad_alloc&) {
        // As for the picture: the background until the next paint, nothing thrown through Qt.
        m_buffer = ExpandBuffer{};
        painter.fillRect(inside, QColor::fromRgb(m_back | kOpaque));
    }
}

} // namespace tavo
