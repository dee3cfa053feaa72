#pragma once

#include "platform/gdi/surface.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace tavo::gdi {

// Steps i of [first, last] whose position start + direction * i lies in [0, size).
inline void visibleSteps(std::int64_t start, std::int64_t direction, std::int64_t size,
                         std::int64_t& first, std::int64_t& last) {
    const std::int64_t lo = direction > 0 ? -start : start - (size - 1);
    const std::int64_t hi = direction > 0 ? size - 1 - start : start;
    first = std::max(first, lo);
    last = std::min(last, hi);
}

// The Bresenham line between two points, worked out from the point with the smaller x (on a
// vertical line, the smaller y), so that both orders give the same pixels. Step i (0 to
// major) moves one pixel along the major axis; the minor offset is floor(i * minor / major +
// 1/2), so where the ideal line passes exactly midway the pixel further from the start wins.
struct LineSteps {
    IntPoint from;
    bool xMajor = true;
    std::int64_t major = 0;
    std::int64_t minor = 0;
    std::int64_t sy = 1; // the direction of y, down (1) or up (-1)

    LineSteps(IntPoint a, IntPoint b) {
        if (b.x < a.x || (b.x == a.x && b.y < a.y)) {
            std::swap(a, b);
        }
        from = a;
        const std::int64_t dx = std::int64_t(b.x) - a.x; // >= 0
        const std::int64_t dy = std::int64_t(b.y) - a.y;
        sy = dy < 0 ? -1 : 1;
        xMajor = dx >= std::abs(dy);
        major = xMajor ? dx : std::abs(dy);
        minor = xMajor ? std::abs(dy) : dx;
    }

    std::int64_t divisor() const { return 2 * std::max<std::int64_t>(major, 1); }
    // Twice i * minor plus major: the minor offset of step i is this divided by divisor().
    std::int64_t numerator(std::int64_t i) const { return 2 * i * minor + major; }
    std::int64_t offset(std::int64_t i) const { return numerator(i) / divisor(); }
    std::int64_t x(std::int64_t i, std::int64_t offset) const {
        return from.x + (xMajor ? i : offset);
    }
    std::int64_t y(std::int64_t i, std::int64_t offset) const {
        return from.y + sy * (xMajor ? offset : i);
    }
    // Narrows [first, last] to the steps whose major coordinate lies inside width x height.
    void visible(std::int64_t width, std::int64_t height, std::int64_t& first,
                 std::int64_t& last) const {
        if (xMajor) {
            visibleSteps(from.x, 1, width, first, last);
        } else {
            visibleSteps(from.y, sy, height, first, last);
        }
    }
};

} // namespace tavo::gdi
