#include "platform/gdi/zoom_view.h"

#include "platform/gdi/mono_stretch.h"

#include <algorithm>

namespace tavo::gdi {

namespace {

// The positions [start, start + length) of a map, counted from 0.
AxisMap slice(const AxisMap& map, std::int32_t start, std::int32_t length) {
    AxisMap part;
    const std::int32_t from = std::max(start, map.first);
    const std::int32_t to = std::min(start + length, map.first + map.size());
    if (to <= from)
        return part;
    part.first = from - start;
    part.lo.assign(map.lo.begin() + (from - map.first), map.lo.begin() + (to - map.first));
    part.hi.assign(map.hi.begin() + (from - map.first), map.hi.begin() + (to - map.first));
    return part;
}

} // namespace

ZoomView::ZoomView(std::shared_ptr<const MonoBitmap> picture, std::int32_t clientWidth,
                   std::int32_t clientHeight, float zoom)
    : m_picture(std::move(picture)) {
    if (!m_picture)
        return;
    const ZoomPlan plan =
        zoomPlan(m_picture->width, m_picture->height, clientWidth, clientHeight, zoom);
    if (plan.width == 0 || plan.height == 0)
        return;
    m_width = plan.width;
    m_height = plan.height;
    m_columns = zoomAxisMap(m_picture->width, plan.columns, zoom, plan.width);
    m_rows = zoomAxisMap(m_picture->height, plan.rows, zoom, plan.height);
}

ZoomedBitmap ZoomView::render(IntRect part) const {
    part = intersected(part, {0, 0, m_width, m_height});
    ZoomedBitmap pixels = ZoomedBitmap::blank(part.w, part.h);
    if (part.empty())
        return pixels;
    // A part whose own maps do not reduce has no pixel that combines both kinds; its colours
    // are then the same with or without a back plane, as in the whole zoom.
    stretchMapped(pixels, slice(m_columns, part.x, part.w), slice(m_rows, part.y, part.h),
                  *m_picture);
    return pixels;
}

} // namespace tavo::gdi
