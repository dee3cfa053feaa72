#pragma once

#include "platform/gdi/surface.h"
#include "platform/gdi/tiled_surface.h"

#include <cstdint>
#include <vector>

namespace tavo::gdi::testing {

// Every pixel of a surface, row after row, to compare surfaces of either kind.
inline std::vector<std::uint32_t> pixelsOf(const TiledSurface& tiled) {
    std::vector<std::uint32_t> all(std::size_t(tiled.width()) * std::size_t(tiled.height()));
    tiled.read({0, 0, tiled.width(), tiled.height()}, all.data(), std::size_t(tiled.width()));
    return all;
}

// Pixel i of a span of a tiled surface's rows.
inline std::uint32_t spanPixel(const RowSpans& rows, const RowSpan& span, std::int32_t i) {
    if (span.pixels) {
        return span.pixels[i];
    }
    const std::int32_t bit = (span.x & 7) + i;
    return span.bits && (span.bits[bit >> 3] >> (7 - (bit & 7))) & 1 ? rows.fore : rows.back;
}

inline std::vector<std::uint32_t> pixelsOf(const Surface& surface) {
    return {surface.row(0), surface.row(0) + std::size_t(surface.width()) * surface.height()};
}

} // namespace tavo::gdi::testing
