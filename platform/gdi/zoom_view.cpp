#include "platform/gdi/zoom_view.h"

#include "platform/gdi/mono_stretch.h"

namespace tavo::gdi {

ZoomView::ZoomView(std::shared_ptr<const MonoBitmap> picture, std::int32_t clientWidth,
                   std::int32_t clientHeight, float zoom)
    : m_picture(std::move(picture)), m_zoom(zoom) {
    if (m_picture) {
        m_plan = zoomPlan(m_picture->width, m_picture->height, clientWidth, clientHeight, zoom);
    }
    if (m_plan.width == 0 || m_plan.height == 0) {
        m_plan = ZoomPlan{};
    }
}

ZoomedBitmap ZoomView::render(IntRect part) const {
    part = intersected(part, {0, 0, width(), height()});
    ZoomedBitmap pixels = ZoomedBitmap::blank(part.w, part.h);
    if (part.empty()) {
        return pixels;
    }
    AxisMap columns =
        zoomAxisMapPart(m_picture->width, m_plan.columns, m_zoom, width(), part.x, part.x + part.w);
    AxisMap rows =
        zoomAxisMapPart(m_picture->height, m_plan.rows, m_zoom, height(), part.y, part.y + part.h);
    // Counted from the part's corner.
    columns.first = 0;
    rows.first = 0;
    // A part whose own maps do not reduce has no pixel that combines both kinds; its colours
    // are then the same with or without a back plane, as in the whole zoom.
    stretchMapped(pixels, columns, rows, *m_picture);
    return pixels;
}

} // namespace tavo::gdi
