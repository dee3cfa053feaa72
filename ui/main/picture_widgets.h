#pragma once

#include "platform/gdi/zoom.h"
#include "platform/gdi/zoom_view.h"
#include "platform/picture/mono_bmp.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tavo {

// Expands only the part of a picture that a paint event asks for into 32-bit pixels and
// draws it, so painting costs what is visible, not what the picture holds. It goes a band of
// rows at a time through a reused buffer that stays in the processor's cache: the first paint
// of a large view costs what later ones do, and the buffer stays small whatever the view.
class ExpandBuffer {
public:
    // Writes the pixels of band, a part of the target, stride pixels a row, in the format the
    // draw call names.
    using Expand =
        std::function<void(const QRect& band, std::uint32_t* pixels, std::size_t stride)>;
    void draw(QPainter& painter, const QRect& target, const Expand& expand,
              QImage::Format format = QImage::Format_RGB32);

private:
    std::vector<std::uint32_t> m_pixels;
};

// The pixels an element shows: their extent in the element, how a band of them is written,
// in which format, and the colour shown where there is no memory to write them.
struct ShownPixels {
    QRect bounds;
    ExpandBuffer::Expand expand;
    QImage::Format format = QImage::Format_RGB32;
    QColor fallback;
};

// An element that shows a one-bit picture at its natural size; the element takes the
// picture's size. Without a picture it keeps its size and shows the empty colour, or lets
// its parent show through when it has none.
class MonoPictureWidget : public QWidget {
    Q_OBJECT
public:
    explicit MonoPictureWidget(QWidget* parent = nullptr);

    void setPicture(std::shared_ptr<const picture::MonoPicture> picture);
    const std::shared_ptr<const picture::MonoPicture>& picture() const { return m_picture; }
    void setEmptyColour(std::optional<QColor> colour);

protected:
    // Paints the parts of the event's region that are on screen, a band at a time.
    void paintEvent(QPaintEvent* event) override;
    // What the element shows: its picture, or nothing without one.
    virtual std::optional<ShownPixels> shownPixels() const;

private:
    std::shared_ptr<const picture::MonoPicture> m_picture;
    std::optional<QColor> m_emptyColour;
    ExpandBuffer m_buffer;
};

// The work surface WorkSurface is in work_surface.h.

// A surface that shows a zoomed two-colour picture; it takes the zoom's size. Only the part
// that a paint event shows is made from the picture, so a zoom costs what is on screen
// whatever the picture's size. The whole zoomed image is only made when asked for.
class ZoomSurface : public QWidget {
    Q_OBJECT
public:
    explicit ZoomSurface(QWidget* parent = nullptr);

    // back and fore are the picture's colours as 0x00RRGGBB.
    void setView(gdi::ZoomView view, std::uint32_t back, std::uint32_t fore);
    // The whole zoomed image, made on the first call after setView (as large as the zoom).
    const gdi::ZoomedBitmap& image() const;
    // Lets go of the pixels while the surface is hidden; its size stays.
    void releaseImage();
    // The zoom it shows, made a part at a time, and the picture's colours as 0x00RRGGBB.
    const gdi::ZoomView& view() const { return m_view; }
    std::uint32_t backColour() const { return m_back; }
    std::uint32_t foreColour() const { return m_fore; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    gdi::ZoomView m_view;
    mutable std::optional<gdi::ZoomedBitmap> m_image;
    std::uint32_t m_back = 0x00FFFFFF;
    std::uint32_t m_fore = 0;
    ExpandBuffer m_buffer;
};

} // namespace tavo
