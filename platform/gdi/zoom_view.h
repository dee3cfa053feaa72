#pragma once

#include "platform/gdi/axis_map.h"
#include "platform/gdi/zoom.h"

#include <memory>

namespace tavo::gdi {

// The zoomed view of a picture (see zoomPicture) made a part at a time, so that showing it
// costs what is shown: the two axis maps of the whole zoom are kept (a few bytes per column
// and row of the result), and the pixels of a part are made from the picture when asked for.
// Every pixel comes out exactly as zoomPicture gives it.
class ZoomView {
public:
    ZoomView() = default;
    ZoomView(std::shared_ptr<const MonoBitmap> picture, std::int32_t clientWidth,
             std::int32_t clientHeight, float zoom);

    std::int32_t width() const { return m_width; }
    std::int32_t height() const { return m_height; }
    // The pixels of part (cut to the view) as a picture of that size: its pixel (i, j) is
    // the pixel (part.x + i, part.y + j) of the whole zoom.
    ZoomedBitmap render(IntRect part) const;

private:
    std::shared_ptr<const MonoBitmap> m_picture;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    AxisMap m_columns;
    AxisMap m_rows;
};

} // namespace tavo::gdi
