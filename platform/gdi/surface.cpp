#include "platform/gdi/surface.h"

#include "platform/gdi/expand.h"

#include <algorithm>

namespace tavo::gdi {

Surface::Surface(std::int32_t width, std::int32_t height, std::uint32_t colour) {
    if (width <= 0 || height <= 0) {
        return;
    }
    m_width = width;
    m_height = height;
    m_pixels.assign(std::size_t(width) * std::size_t(height), colour & kColourMask);
}

Surface Surface::fromMono(const MonoBitmap& picture, std::uint32_t back, std::uint32_t fore) {
    Surface surface;
    if (picture.empty()) {
        return surface;
    }
    surface.m_width = picture.width;
    surface.m_height = picture.height;
    surface.m_pixels.resize(std::size_t(picture.width) * std::size_t(picture.height));
    expandMono(picture, {0, 0, picture.width, picture.height}, back & kColourMask,
               fore & kColourMask, surface.m_pixels.data(), std::size_t(picture.width));
    return surface;
}

} // namespace tavo::gdi
