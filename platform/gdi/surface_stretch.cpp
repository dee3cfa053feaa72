/*
 * Copies a rectangle of one surface into another at a different size. Two axis maps are worked out
 * first for the clipped destination: entry k gives the half-open source range lo to hi for
 * destination coordinate first + k. The loop then ANDs the source rows of a destination row into
 * one line, and the columns of that line into pixels. The bounds of what was written are gathered
 * on the way and become the result.
 */
#include "platform/gdi/axis_map.h"
#include "platform/gdi/surface.h"

#include <algorithm>
#include <vector>

namespace tavo::gdi {

IntRect stretchSurface(Surface& dst, IntRect dstRect, const Surface& src, IntRect srcRect,
                       IntRect clip) {
    const IntRect area = intersected(clip, dst.rect());
    if (area.empty() || dstRect.empty() || srcRect.empty() || src.isNull()) {
        return {};
    }
    const AxisMap columns = copyAxisMap(dstRect.x, dstRect.w, srcRect.x, srcRect.w, src.width(),
                                        area.x, area.x + area.w);
    const AxisMap rows = copyAxisMap(dstRect.y, dstRect.h, srcRect.y, srcRect.h, src.height(),
                                     area.y, area.y + area.h);
    if (columns.size() == 0 || rows.size() == 0) {
        return {};
    }
    // The AND of the source rows of one destination row, over the source columns in use.
    const std::int32_t srcLeft = *std::min_element(columns.lo.begin(), columns.lo.end());
    // With column ranges 2 to 4 and 4 to 6, srcLeft is 2, srcRight is 6 and combined holds 4
    // pixels; a line is indexed relative to srcLeft.
    const std::int32_t srcRight = *std::max_element(columns.hi.begin(), columns.hi.end());
    std::vector<std::uint32_t> combined(std::size_t(std::max(srcRight - srcLeft, 0)));
    // The bounds start inside out, so right < left still holds at the end if no pixel was written.
    std::int32_t left = columns.first + columns.size();
    std::int32_t right = columns.first - 1;
    std::int32_t top = rows.first + rows.size();
    std::int32_t bottom = rows.first - 1;
    for (std::int32_t k = 0; k < rows.size(); ++k) {
        if (rows.hi[k] <= rows.lo[k]) {
            continue;
        }
        // A single source row is read in place; only two or more need the buffer.
        const std::uint32_t* line = src.row(rows.lo[k]) + srcLeft;
        if (rows.hi[k] - rows.lo[k] > 1) {
            std::copy(line, line + combined.size(), combined.begin());
            for (std::int32_t y = rows.lo[k] + 1; y < rows.hi[k]; ++y) {
                const std::uint32_t* more = src.row(y) + srcLeft;
                for (std::size_t i = 0; i < combined.size(); ++i) {
                    combined[i] &= more[i];
                }
            }
            line = combined.data();
        }
        const std::int32_t y = rows.first + k;
        std::uint32_t* out = dst.row(y);
        for (std::int32_t j = 0; j < columns.size(); ++j) {
            const std::int32_t lo = columns.lo[j] - srcLeft;
            const std::int32_t hi = columns.hi[j] - srcLeft;
            if (hi <= lo) {
                continue;
            }
            std::uint32_t colour = line[lo];
            for (std::int32_t i = lo + 1; i < hi; ++i) {
                // White 0xFFFFFF AND black 0 is 0, so a black pixel survives reducing on a white
                // ground.
                colour &= line[i];
            }
            const std::int32_t x = columns.first + j;
            out[x] = colour & kColourMask;
            left = std::min(left, x);
            right = std::max(right, x);
        }
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    if (right < left || bottom < top) {
        return {};
    }
    return {left, top, right - left + 1, bottom - top + 1};
}

} // namespace tavo::gdi
