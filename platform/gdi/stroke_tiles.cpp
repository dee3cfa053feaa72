/*
 * Works out which tiles a line or a box outline crosses without visiting its pixels one by one.
 * The line is cut into runs of steps, one run per tile along its major axis, and the minor
 * coordinates at both ends of a run give the tiles across. An outline sends its four sides through
 * the same walk into one list, which is then cleared of repeats, because neighbouring sides share
 * corners.
 */
#include "platform/gdi/stroke_tiles.h"

#include "platform/gdi/line_steps.h"

#include <algorithm>

namespace tavo::gdi {

void addLineTiles(IntPoint a, IntPoint b, std::int32_t width, std::int32_t height,
                  std::int32_t tileSize, std::vector<IntPoint>& tiles) {
    const LineSteps line(a, b);
    std::int64_t first = 0;
    std::int64_t last = line.major;
    line.visible(width, height, first, last);
    // The major coordinate of step i is start + direction * i; the minor one moves by 0 or 1
    // a step, always the same way, so the steps inside one tile of the major axis cover every
    // minor coordinate between those of their first and last step.
    const std::int64_t start = line.xMajor ? line.from.x : line.from.y;
    const std::int64_t direction = line.xMajor ? 1 : line.sy;
    const std::int64_t minorSize = line.xMajor ? height : width;
    for (std::int64_t i = first; i <= last;) {
        const std::int64_t majorTile = (start + direction * i) / tileSize;
        // The last major coordinate of the tile in the direction of travel. With tileSize 64 and
        // direction -1, a start of 100 lies in tile 1, which ends at 64: end is step 36, and the
        // next run begins at step 37, coordinate 63.
        const std::int64_t tileEnd =
            direction > 0 ? (majorTile + 1) * tileSize - 1 : majorTile * tileSize;
        const std::int64_t end = std::min(last, (tileEnd - start) * direction);
        const std::int64_t from = line.offset(i);
        const std::int64_t to = line.offset(end);
        const std::int64_t minorAt = line.xMajor ? line.y(i, from) : line.x(i, from);
        const std::int64_t minorTo = line.xMajor ? line.y(end, to) : line.x(end, to);
        const std::int64_t lo = std::max<std::int64_t>(std::min(minorAt, minorTo), 0);
        const std::int64_t hi = std::min<std::int64_t>(std::max(minorAt, minorTo), minorSize - 1);
        // For a hi of -3 the division still gives 0, so it is lo <= hi that keeps tile 0 out when
        // a run misses the surface.
        for (std::int64_t minorTile = lo / tileSize; lo <= hi && minorTile <= hi / tileSize;
             ++minorTile) {
            tiles.push_back(line.xMajor
                                ? IntPoint{std::int32_t(majorTile), std::int32_t(minorTile)}
                                : IntPoint{std::int32_t(minorTile), std::int32_t(majorTile)});
        }
        i = end + 1;
    }
}

std::vector<IntPoint> outlineTiles(IntPoint a, IntPoint b, std::int32_t width, std::int32_t height,
                                   std::int32_t tileSize) {
    const IntPoint topRight{b.x, a.y};
    const IntPoint bottomLeft{a.x, b.y};
    std::vector<IntPoint> tiles;
    addLineTiles(a, topRight, width, height, tileSize, tiles);
    addLineTiles(topRight, b, width, height, tileSize, tiles);
    addLineTiles(b, bottomLeft, width, height, tileSize, tiles);
    addLineTiles(bottomLeft, a, width, height, tileSize, tiles);
    const auto before = [](IntPoint p, IntPoint q) { return p.y != q.y ? p.y < q.y : p.x < q.x; };
    // std::unique drops only equal neighbours, hence the sort. A tile listed twice would be drawn
    // on twice, and R2_NOT would cancel itself there.
    std::sort(tiles.begin(), tiles.end(), before);
    tiles.erase(std::unique(tiles.begin(), tiles.end()), tiles.end());
    return tiles;
}

} // namespace tavo::gdi
