#pragma once

#include "platform/gdi/surface.h"

#include <cstdint>
#include <vector>

namespace tavo::gdi {

// The tiles (column, row) of a width x height surface cut into square tiles of tileSize
// pixels that the pixels of a stroke fall on, each once; pixels outside the surface count for
// none. So a long slanting line makes a tile or two per tile column it crosses, not all the
// tiles of its bounding box.
// The line between a and b (surface.h gives its pixels), added to tiles.
void addLineTiles(IntPoint a, IntPoint b, std::int32_t width, std::int32_t height,
                  std::int32_t tileSize, std::vector<IntPoint>& tiles);
// The outline of the box with opposite corners a and b, in no particular order.
std::vector<IntPoint> outlineTiles(IntPoint a, IntPoint b, std::int32_t width, std::int32_t height,
                                   std::int32_t tileSize);

} // namespace tavo::gdi
