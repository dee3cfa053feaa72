#pragma once

#include "platform/gdi/axis_map.h"
#include "platform/gdi/zoom.h"

#include <memory>

namespace tavo::gdi {

// The zoomed view of a picture (see zoomPicture) made a part at a time, so that showing it
// costs what is shown: the pixels of a part, and the column and row maps they are made with,
// are made from the picture when asked for. Every pixel comes out exactly as zoomPicture
// gives it.
class ZoomView {
public:
    ZoomView() = default;
    ZoomView(std::shared_ptr<const MonoBitmap> picture, std::int32_t clientWidth,
             std::int32_t clientHeight, float zoom);

    std::int32_t width() const { return m_plan.width; }
    std::int32_t height() const { return m_plan.height; }
    // The pixels of part (cut to the view) as a picture of that size: its pixel (i, j) is
    // the pixel (part.x + i, part.y + j) of the whole zoom.
    ZoomedBitmap render(IntRect part) const;

private:
    std::shared_ptr<const MonoBitmap> m_picture;
    ZoomPlan m_plan;
    float m_zoom = 0.0f;
};

} // namespace tavo::gdi
