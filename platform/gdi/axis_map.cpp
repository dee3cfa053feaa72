/*
 * Works out which source positions each destination position of a stretch reads, one axis at a
 * time. copyAxisMap maps a single clipped copy, while zoomAxisMapPart merges the overlapping
 * copies of a tiled zoom. Both get their spans from copySpan, measured from the unclipped start of
 * the copy, so clipping does not shift the source. Sums and products that could pass 32 bits are
 * done in 64.
 */
#include "platform/gdi/axis_map.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace tavo::gdi {

namespace {

struct Span {
    std::int64_t lo;
    std::int64_t hi;
};

// The source span of destination offset i of a copy of srcLen onto dstLen positions.
Span copySpan(std::int64_t i, std::int64_t srcLen, std::int64_t dstLen) {
    // Needs i >= 0 and dstLen > 0. Reducing 5 onto 2 gives [0,2) and [2,5); enlarging 2 onto 5
    // gives starts 0 0 0 1 1, where the max below keeps each span one pixel long.
    const std::int64_t lo = i * srcLen / dstLen;
    return {lo, std::max(lo + 1, (i + 1) * srcLen / dstLen)};
}

// The first unassigned position at or after x, with path halving.
std::int32_t nextFree(std::vector<std::int32_t>& next, std::int32_t x) {
    // A position is free while it points at itself; a filled one points further right. The last
    // entry is a sentinel that is not filled, so the walk ends.
    while (next[x] != x) {
        next[x] = next[next[x]];
        x = next[x];
    }
    return x;
}

} // namespace

bool AxisMap::reduces() const {
    for (std::size_t k = 0; k < lo.size(); ++k) {
        if (hi[k] - lo[k] > 1) {
            return true;
        }
    }
    return false;
}

bool AxisMap::allSingle() const {
    // An unwritten position has length 0 and makes this false; a map without positions gives true.
    for (std::size_t k = 0; k < lo.size(); ++k) {
        if (hi[k] - lo[k] != 1) {
            return false;
        }
    }
    return true;
}

std::int32_t roundToInt(double value) {
    // Only NaN differs from itself. It must be caught here because it would pass both range tests
    // below and reach the cast.
    if (!(value == value)) {
        return 0;
    }
    const double rounded = std::nearbyint(value);
    // The limits are tested before the cast, since converting an out-of-range double to an integer
    // is undefined.
    if (rounded <= double(std::numeric_limits<std::int32_t>::min())) {
        return std::numeric_limits<std::int32_t>::min();
    }
    if (rounded >= double(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return std::int32_t(rounded);
}

AxisMap copyAxisMap(std::int32_t dstStart, std::int32_t dstLen, std::int32_t srcStart,
                    std::int32_t srcLen, std::int32_t srcLimit, std::int32_t clipLo,
                    std::int32_t clipHi) {
    AxisMap map;
    const std::int64_t from = std::max<std::int64_t>(dstStart, clipLo);
    const std::int64_t to = std::min<std::int64_t>(std::int64_t(dstStart) + dstLen, clipHi);
    if (dstLen <= 0 || srcLen <= 0 || srcLimit <= 0 || to <= from) {
        return map;
    }
    map.first = std::int32_t(from);
    map.lo.resize(std::size_t(to - from));
    map.hi.resize(std::size_t(to - from));
    for (std::int64_t x = from; x < to; ++x) {
        const Span span = copySpan(x - dstStart, srcLen, dstLen);
        // A span wholly outside the source collapses to an empty one: with srcLimit 10, [12,13)
        // becomes [10,10) and the pixel stays unwritten.
        const std::int64_t lo = std::clamp<std::int64_t>(srcStart + span.lo, 0, srcLimit);
        const std::int64_t hi = std::clamp<std::int64_t>(srcStart + span.hi, 0, srcLimit);
        map.lo[std::size_t(x - from)] = std::int32_t(lo);
        map.hi[std::size_t(x - from)] = std::int32_t(std::max(lo, hi));
    }
    return map;
}

TileSpan tileSpan(std::int32_t size, std::int32_t tiles, float zoom, std::int32_t index) {
    const double tile = double(size) / tiles;
    const double tileZoomed = double(size) * double(zoom) / tiles;
    // Lengths grow with the index just as starts do. Size 100 in 4 tiles gives tile 2 source start
    // 25 and length 50, and tile 3 start 50 and length 75, so neighbouring copies overlap.
    return {roundToInt(tile * (index - 1)), roundToInt(tile * index),
            roundToInt(tileZoomed * (index - 1)), roundToInt(tileZoomed * index)};
}

AxisMap zoomAxisMap(std::int32_t size, std::int32_t tiles, float zoom, std::int32_t dstSize) {
    return zoomAxisMapPart(size, tiles, zoom, dstSize, 0, dstSize);
}

AxisMap zoomAxisMapPart(std::int32_t size, std::int32_t tiles, float zoom, std::int32_t dstSize,
                        std::int32_t from, std::int32_t to) {
    AxisMap map;
    from = std::max(from, 0);
    to = std::min(to, dstSize);
    if (size <= 0 || tiles <= 0 || to <= from) {
        return map;
    }
    const std::int32_t count = to - from;
    map.first = from;
    // Equal zeros are empty spans, so positions that no copy reaches stay unwritten.
    map.lo.assign(std::size_t(count), 0);
    map.hi.assign(std::size_t(count), 0);
    // Later copies overwrite earlier ones, so the copies are laid down last first and each
    // fills only the positions still free; next[] (counted from `from`) skips over the filled
    // ones. Once every position is filled, the earlier copies change nothing.
    std::vector<std::int32_t> next(std::size_t(count) + 1);
    std::iota(next.begin(), next.end(), 0);
    for (std::int32_t index = tiles; index >= 1 && nextFree(next, 0) < count; --index) {
        const TileSpan t = tileSpan(size, tiles, zoom, index);
        // Rounding can give a zero length, as for tile 1 of size 1 in 4 tiles. Skipping it also
        // keeps copySpan from dividing by zero.
        if (t.dstLen <= 0 || t.srcLen <= 0) {
            continue;
        }
        const std::int64_t end = std::min<std::int64_t>(std::int64_t(t.dstStart) + t.dstLen, to);
        const std::int32_t begin = std::max(t.dstStart, from);
        if (end <= begin) {
            continue;
        }
        std::int32_t x = from + nextFree(next, begin - from);
        while (x < end) {
            const Span span = copySpan(x - t.dstStart, t.srcLen, t.dstLen);
            const std::int64_t lo = t.srcStart + span.lo;
            // Source starts only grow along a copy, so the rest of it has no source either.
            if (lo >= size) {
                // The positions left here stay free, so a tile with a lower index can still fill
                // them.
                break;
            }
            const auto at = std::size_t(x - from);
            map.lo[at] = std::int32_t(lo);
            map.hi[at] = std::int32_t(std::min<std::int64_t>(t.srcStart + span.hi, size));
            // Marks the position as filled by linking it to its right neighbour; later searches
            // then pass over it.
            next[at] = x - from + 1;
            x = from + nextFree(next, x - from + 1);
        }
    }
    return map;
}

} // namespace tavo::gdi
