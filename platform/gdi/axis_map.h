#pragma once

#include <cstdint>
#include <vector>

namespace tavo::gdi {

// Where the destination pixels along one axis take their source pixels from: destination
// position first + k combines the source positions [lo[k], hi[k]). An empty span (lo == hi)
// leaves the destination pixel unwritten. A picture stretch is one map for the columns and
// one for the rows, since every copy in this folder is separable.
struct AxisMap {
    std::int32_t first = 0;
    std::vector<std::int32_t> lo;
    std::vector<std::int32_t> hi;

    std::int32_t size() const { return std::int32_t(lo.size()); }
    // Whether some destination pixel combines more than one source pixel.
    bool reduces() const;
    // Whether every span is the next source position after the previous one's (a plain
    // copy or an enlargement that repeats each source pixel in order).
    bool allSingle() const;
};

// Rounds to the nearest integer, halves to even, clamped to the 32-bit range (NaN gives 0).
std::int32_t roundToInt(double value);

// One stretch copy along one axis: destination positions [dstStart, dstStart + dstLen) from
// source positions [srcStart, srcStart + srcLen), with source positions limited to
// [0, srcLimit) and destination positions to [clipLo, clipHi).
AxisMap copyAxisMap(std::int32_t dstStart, std::int32_t dstLen, std::int32_t srcStart,
                    std::int32_t srcLen, std::int32_t srcLimit, std::int32_t clipLo,
                    std::int32_t clipHi);

// The rectangles of tile index (from 1) of the tiled zoom along one axis, as start and length.
struct TileSpan {
    std::int32_t srcStart = 0;
    std::int32_t srcLen = 0;
    std::int32_t dstStart = 0;
    std::int32_t dstLen = 0;
};
TileSpan tileSpan(std::int32_t size, std::int32_t tiles, float zoom, std::int32_t index);

// The tiled zoom along one axis: all tiles' copies in order into [0, dstSize), each
// destination position mapped by the last copy that writes it.
AxisMap zoomAxisMap(std::int32_t size, std::int32_t tiles, float zoom, std::int32_t dstSize);
// The positions [from, to) of that map alone (first = from), at a cost that follows to - from
// and the number of tiles, not dstSize.
AxisMap zoomAxisMapPart(std::int32_t size, std::int32_t tiles, float zoom, std::int32_t dstSize,
                        std::int32_t from, std::int32_t to);

} // namespace tavo::gdi
