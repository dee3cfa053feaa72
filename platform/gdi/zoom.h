#pragma once

#include "platform/gdi/mono_bitmap.h"
#include "platform/gdi/zoomed_bitmap.h"

#include <cstdint>

namespace tavo::gdi {

// StretchBlt with SRCCOPY in the default (black-on-white) stretch mode, from src's srcRect
// to dst's dstRect, writing only destination pixels inside clip (and inside dst).
// Pixel mapping: destination column dstRect.x + i (0 <= i < dstRect.w) combines the source
// columns srcRect.x + [i * sw / dw, max(that + 1, (i + 1) * sw / dw)) with integer division,
// and the same for rows; source pixels outside src are left out, and a destination pixel
// with none left is not written. A rectangle of zero or negative width or height copies
// nothing (no mirroring).
void stretchMono(ZoomedBitmap& dst, IntRect dstRect, const MonoBitmap& src, IntRect srcRect,
                 IntRect clip);

// The zoomed view of a W x H picture shown in a client area of clientWidth x clientHeight
// pixels: the picture is cut into TileColumns = W / clientWidth + 1 columns and
// TileRows = H / clientHeight + 1 rows, and every tile is stretch-copied with its own
// rectangles (see zoomTile), in rows from the top and columns from the left.
// The result is round(W * Z) x round(H * Z) pixels (halves to even).
// A client size below 1 counts as 1; a factor that is not a positive number gives an empty
// result.
struct ZoomTile {
    IntRect src;
    IntRect dst;
    // The pixels of the tile's own cell (from its corner to the next tile's corner) that its
    // copy writes. No later copy touches them, so they keep this copy's pixels. Apart from
    // these, a copy's pixels survive only where later copies leave a gap, which happens
    // when rounding makes a copy end a pixel short of the next corner or of the far edge
    // (tiny tiles, odd sizes); zoomPicture reproduces those pixels too.
    IntRect own;
};
struct ZoomPlan {
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    std::int32_t width = 0; // destination size
    std::int32_t height = 0;
};
ZoomPlan zoomPlan(std::int32_t width, std::int32_t height, std::int32_t clientWidth,
                  std::int32_t clientHeight, float zoom);
// Tile column c and row r count from 1. All arithmetic is in double precision on the
// single-precision factor, each coordinate rounded to the nearest integer (halves to even)
// only at the end:
//   tw = W / columns, th = H / rows, twz = W * Z / columns, thz = H * Z / rows;
//   src = (tw * (c - 1), th * (r - 1), tw * c, th * r);
//   dst = (twz * (c - 1), thz * (r - 1), twz * c, thz * r).
ZoomTile zoomTile(const ZoomPlan& plan, std::int32_t width, std::int32_t height, float zoom,
                  std::int32_t column, std::int32_t row);
// The picture after every tile's copy in order, into a blank round(W * Z) x round(H * Z)
// picture. Each destination pixel is computed once, from the copy that writes it last.
ZoomedBitmap zoomPicture(const MonoBitmap& picture, std::int32_t clientWidth,
                         std::int32_t clientHeight, float zoom);

} // namespace tavo::gdi
