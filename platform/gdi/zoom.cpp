/*
 * Stretches a one-bit picture, either from one rectangle to another or as a whole zoomed view cut
 * into tiles. The work is split by axis: column and row maps are built separately, and
 * stretchMapped combines them into pixels. zoomPlan fixes the tile counts and the result size that
 * zoomTile and zoomPicture build on, so a plan belongs to one picture size and factor.
 */
#include "platform/gdi/zoom.h"

#include "platform/gdi/axis_map.h"
#include "platform/gdi/mono_stretch.h"

#include <algorithm>

namespace tavo::gdi {

namespace {

// NaN fails the comparisons, so it is refused like zero, negative factors and those above a
// million.
bool usableFactor(float zoom) {
    return zoom > 0.0f && zoom <= 1.0e6f;
}

// The part [start, next tile's start or the far edge) of a tile's copy along one axis that the
// copy writes.
std::pair<std::int32_t, std::int32_t> ownSpan(std::int32_t size, std::int32_t tiles, float zoom,
                                              std::int32_t index, std::int32_t dstSize) {
    const TileSpan t = tileSpan(size, tiles, zoom, index);
    const std::int32_t cellEnd =
        index < tiles ? tileSpan(size, tiles, zoom, index + 1).dstStart : dstSize;
    const AxisMap written = copyAxisMap(t.dstStart, t.dstLen, t.srcStart, t.srcLen, size,
                                        t.dstStart, std::min(cellEnd, dstSize));
    std::int32_t end = written.first;
    // Stops at the first pixel that no source pixel reaches, so the span is unbroken from the
    // tile's start; if there is none, its length is 0.
    for (std::int32_t k = 0; k < written.size() && written.hi[k] > written.lo[k]; ++k) {
        end = written.first + k + 1;
    }
    return {t.dstStart, std::max(end - t.dstStart, 0)};
}

} // namespace

void stretchMono(ZoomedBitmap& dst, IntRect dstRect, const MonoBitmap& src, IntRect srcRect,
                 IntRect clip) {
    const IntRect area = intersected(clip, {0, 0, dst.width, dst.height});
    if (area.empty() || dstRect.empty() || srcRect.empty() || src.empty()) {
        return;
    }
    // Only the pixels in area get map entries. Reducing 10 columns to 4, destination column 1
    // combines source columns 2 to 4, from 10 / 4 = 2 up to but not including 20 / 4 = 5.
    const AxisMap columns =
        copyAxisMap(dstRect.x, dstRect.w, srcRect.x, srcRect.w, src.width, area.x, area.x + area.w);
    const AxisMap rows = copyAxisMap(dstRect.y, dstRect.h, srcRect.y, srcRect.h, src.height, area.y,
                                     area.y + area.h);
    stretchMapped(dst, columns, rows, src);
}

ZoomPlan zoomPlan(std::int32_t width, std::int32_t height, std::int32_t clientWidth,
                  std::int32_t clientHeight, float zoom) {
    ZoomPlan plan;
    width = std::max(width, 0);
    height = std::max(height, 0);
    // The added 1 also applies to an exact fit: width 800 in a client width of 400 gives 3
    // columns, not 2.
    plan.columns = width / std::max(clientWidth, 1) + 1;
    plan.rows = height / std::max(clientHeight, 1) + 1;
    // An unusable factor leaves the size 0 x 0, which makes zoomPicture return early.
    if (usableFactor(zoom)) {
        plan.width = std::max(roundToInt(double(width) * double(zoom)), 0);
        plan.height = std::max(roundToInt(double(height) * double(zoom)), 0);
    }
    return plan;
}

ZoomTile zoomTile(const ZoomPlan& plan, std::int32_t width, std::int32_t height, float zoom,
                  std::int32_t column, std::int32_t row) {
    const TileSpan x = tileSpan(width, plan.columns, zoom, column);
    const TileSpan y = tileSpan(height, plan.rows, zoom, row);
    ZoomTile tile;
    tile.src = {x.srcStart, y.srcStart, x.srcLen, y.srcLen};
    tile.dst = {x.dstStart, y.dstStart, x.dstLen, y.dstLen};
    const auto [ownX, ownW] = ownSpan(width, plan.columns, zoom, column, plan.width);
    const auto [ownY, ownH] = ownSpan(height, plan.rows, zoom, row, plan.height);
    tile.own = ownW > 0 && ownH > 0 ? IntRect{ownX, ownY, ownW, ownH} : IntRect{};
    return tile;
}

ZoomedBitmap zoomPicture(const MonoBitmap& picture, std::int32_t clientWidth,
                         std::int32_t clientHeight, float zoom) {
    const ZoomPlan plan = zoomPlan(picture.width, picture.height, clientWidth, clientHeight, zoom);
    ZoomedBitmap zoomed = ZoomedBitmap::blank(plan.width, plan.height);
    if (zoomed.width == 0 || zoomed.height == 0) {
        return zoomed;
    }
    // The axes can be mapped apart because the tiles form a grid: the last copy to write a pixel
    // is in the last tile row that writes its y and the last tile column that writes its x.
    const AxisMap columns = zoomAxisMap(picture.width, plan.columns, zoom, plan.width);
    const AxisMap rows = zoomAxisMap(picture.height, plan.rows, zoom, plan.height);
    stretchMapped(zoomed, columns, rows, picture);
    return zoomed;
}

} // namespace tavo::gdi
