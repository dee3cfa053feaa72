#pragma once

#include "platform/gdi/axis_map.h"
#include "platform/gdi/zoomed_bitmap.h"

namespace tavo::gdi {

// Writes the destination pixels the two maps name (columns along x, rows along y): each
// combines the source pixels of its column span times its row span, anyFore if one of them
// is foreground, anyBack if one is background. The maps lie inside dst and their spans
// inside src.
void stretchMapped(ZoomedBitmap& dst, const AxisMap& columns, const AxisMap& rows,
                   const MonoBitmap& src);

} // namespace tavo::gdi
