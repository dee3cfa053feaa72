/*
 * Builds surfaces of one colour or from a two-colour picture, and offers the rows of a surface as
 * RowSpans. Colours are masked with kColourMask on the way in, which keeps the top byte of the
 * pixels 0.
 */
#include "platform/gdi/surface.h"

#include "platform/gdi/expand.h"
#include "platform/gdi/row_spans.h"

#include <algorithm>

namespace tavo::gdi {

Surface::Surface(std::int32_t width, std::int32_t height, std::uint32_t colour) {
    // A size of 0 or less leaves the default surface, for which isNull is true.
    if (width <= 0 || height <= 0) {
        return;
    }
    m_width = width;
    m_height = height;
    m_pixels.assign(std::size_t(width) * std::size_t(height), colour & kColourMask);
}

Surface Surface::fromMono(const MonoBitmap& picture, std::uint32_t back, std::uint32_t fore) {
    return fromMono(picture, {0, 0, picture.width, picture.height}, back, fore);
}

Surface Surface::fromMono(const MonoBitmap& picture, IntRect part, std::uint32_t back,
                          std::uint32_t fore) {
    Surface surface;
    // The surface takes the size of the overlap: a part 10 wide at x = -4 gives at most 6 columns.
    part = intersected(part, {0, 0, picture.width, picture.height});
    if (part.empty()) {
        return surface;
    }
    surface.m_width = part.w;
    surface.m_height = part.h;
    surface.m_pixels.resize(std::size_t(part.w) * std::size_t(part.h));
    expandMono(picture, part, back & kColourMask, fore & kColourMask, surface.m_pixels.data(),
               std::size_t(part.w));
    return surface;
}

RowSpans rowSpansOf(const Surface& surface) {
    RowSpans rows;
    rows.width = surface.width();
    rows.height = surface.height();
    // The surface is captured by reference and must outlive rows; the span points straight into
    // its pixels.
    rows.row = [&surface](std::int32_t y, std::vector<RowSpan>& spans) {
        spans.assign(1, {0, surface.width(), surface.row(y)});
    };
    return rows;
}

} // namespace tavo::gdi
