#pragma once

#include "platform/gdi/mono_bitmap.h"
#include "platform/gdi/surface.h"

#include <cstdint>
#include <vector>

// Where drawing on the work surface lands, without widgets: mouse positions as pixels, and
// the parts of the screen a shape can change.
namespace tavo::drawing {

using gdi::Shape;

// The pixel a single-precision position falls on: the nearest whole number, halves to even.
// Positions beyond the 32-bit range are held at its ends (they lie far outside any surface).
std::int32_t toPixel(float position);
gdi::IntPoint toPixel(float x, float y);

// Rectangles that together hold every pixel the shape between a and b can change, each
// clipped to bounds (empty ones left out). A box outline gives its four edges and a slanted
// line a chain of small rectangles along it, so that repainting them costs about what the
// shape covers, not its whole bounding rectangle. out is cleared first.
void repaintRects(Shape shape, gdi::IntPoint a, gdi::IntPoint b, gdi::IntRect bounds,
                  std::vector<gdi::IntRect>& out);

// Rectangles that together hold exactly the pixels a rubber-band step of a filled box can
// change (gdi::Surface::replaceFilledBox): those inside one of the boxes from a to from and
// from a to to but not both when the raster operation undoes itself, else those inside
// either. Each is clipped to bounds; they do not overlap when the operation undoes itself.
// out is cleared first.
void replaceRepaintRects(gdi::IntPoint a, gdi::IntPoint from, gdi::IntPoint to, bool undoes,
                         gdi::IntRect bounds, std::vector<gdi::IntRect>& out);

} // namespace tavo::drawing
