#include "ui/main/drawing_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavo::drawing {
namespace {

// A slanted line is covered by at most this many rectangles, each at least kMinChunk pixels
// long along the line's longer axis.
constexpr std::int64_t kMaxChunks = 64;
constexpr std::int64_t kMinChunk = 32;

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The rectangle from (x0, y0) to (x1, y1), both included, in any order, clipped to bounds.
void addSpan(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
             const gdi::IntRect& bounds, std::vector<gdi::IntRect>& out) {
    const std::int64_t left = std::max<std::int64_t>(std::min(x0, x1), bounds.x);
    const std::int64_t top = std::max<std::int64_t>(std::min(y0, y1), bounds.y);
    const std::int64_t right =
        std::min<std::int64_t>(std::max(x0, x1), std::int64_t(bounds.x) + bounds.w - 1);
    const std::int64_t bottom =
        std::min<std::int64_t>(std::max(y0, y1), std::int64_t(bounds.y) + bounds.h - 1);
    if (left > right || top > bottom) {
        return;
    }
    out.push_back({std::int32_t(left), std::int32_t(top), std::int32_t(right - left + 1),
                   std::int32_t(bottom - top + 1)});
}

// A line strays less than one pixel from the ideal line between its points, so the pixels of
// a stretch along its longer axis lie within the ideal line's extent there, widened by one.
void addLine(gdi::IntPoint a, gdi::IntPoint b, const gdi::IntRect& bounds,
             std::vector<gdi::IntRect>& out) {
    const std::int64_t dx = std::int64_t(b.x) - a.x;
    const std::int64_t dy = std::int64_t(b.y) - a.y;
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const std::int64_t length = xMajor ? std::abs(dx) : std::abs(dy);
    if (length < 2 * kMinChunk || dx == 0 || dy == 0) {
        addSpan(a.x, a.y, b.x, b.y, bounds, out);
        return;
    }
    const std::int64_t chunk = std::max(kMinChunk, (length + kMaxChunks - 1) / kMaxChunks);
    const std::int64_t majorStep = xMajor ? (dx > 0 ? 1 : -1) : (dy > 0 ? 1 : -1);
    const std::int64_t minorDelta = xMajor ? dy : dx;
    const std::int64_t majorStart = xMajor ? a.x : a.y;
    const std::int64_t minorStart = xMajor ? a.y : a.x;
    for (std::int64_t t0 = 0; t0 <= length; t0 += chunk) {
        const std::int64_t t1 = std::min(t0 + chunk - 1, length);
        const std::int64_t m0 = minorStart + floorDiv(t0 * minorDelta, length);
        const std::int64_t m1 = minorStart + floorDiv(t1 * minorDelta, length);
        const std::int64_t minorLow = std::min(m0, m1) - 1;
        const std::int64_t minorHigh = std::max(m0, m1) + 1;
        const std::int64_t major0 = majorStart + majorStep * t0;
        const std::int64_t major1 = majorStart + majorStep * t1;
        if (xMajor) {
            addSpan(major0, minorLow, major1, minorHigh, bounds, out);
        } else {
            addSpan(minorLow, major0, minorHigh, major1, bounds, out);
        }
    }
}

struct Box {
    std::int64_t left, top, right, bottom; // all included
};

Box boxBetween(gdi::IntPoint a, gdi::IntPoint b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// The pixels of one box that are not in the other: the bands above and below their common
// rows, and the parts beside the other box within them.
void addDifference(const Box& one, const Box& other, const gdi::IntRect& bounds,
                   std::vector<gdi::IntRect>& out) {
    const std::int64_t left = std::max(one.left, other.left);
    const std::int64_t right = std::min(one.right, other.right);
    const std::int64_t top = std::max(one.top, other.top);
    const std::int64_t bottom = std::min(one.bottom, other.bottom);
    if (left > right || top > bottom) {
        addSpan(one.left, one.top, one.right, one.bottom, bounds, out);
        return;
    }
    if (one.top < top) {
        addSpan(one.left, one.top, one.right, top - 1, bounds, out);
    }
    if (bottom < one.bottom) {
        addSpan(one.left, bottom + 1, one.right, one.bottom, bounds, out);
    }
    if (one.left < left) {
        addSpan(one.left, top, left - 1, bottom, bounds, out);
    }
    if (right < one.right) {
        addSpan(right + 1, top, one.right, bottom, bounds, out);
    }
}

} // namespace

std::int32_t toPixel(float position) {
    constexpr double kLow = std::numeric_limits<std::int32_t>::min();
    constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
    if (std::isnan(position)) {
        return 0;
    }
    // nearbyint rounds in the default mode, to nearest with halves to even.
    return std::int32_t(std::clamp(std::nearbyint(double(position)), kLow, kHigh));
}

gdi::IntPoint toPixel(float x, float y) {
    return {toPixel(x), toPixel(y)};
}

void repaintRects(Shape shape, gdi::IntPoint a, gdi::IntPoint b, gdi::IntRect bounds,
                  std::vector<gdi::IntRect>& out) {
    out.clear();
    if (bounds.empty()) {
        return;
    }
    switch (shape) {
    case Shape::Line:
        addLine(a, b, bounds, out);
        break;
    case Shape::Box:
        addSpan(a.x, a.y, b.x, a.y, bounds, out);
        addSpan(a.x, b.y, b.x, b.y, bounds, out);
        addSpan(a.x, a.y, a.x, b.y, bounds, out);
        addSpan(b.x, a.y, b.x, b.y, bounds, out);
        break;
    case Shape::FilledBox:
        addSpan(a.x, a.y, b.x, b.y, bounds, out);
        break;
    }
}

void replaceRepaintRects(gdi::IntPoint a, gdi::IntPoint from, gdi::IntPoint to, bool undoes,
                         gdi::IntRect bounds, std::vector<gdi::IntRect>& out) {
    out.clear();
    if (bounds.empty()) {
        return;
    }
    const Box one = boxBetween(a, from);
    const Box two = boxBetween(a, to);
    if (!undoes) {
        addSpan(one.left, one.top, one.right, one.bottom, bounds, out);
        addSpan(two.left, two.top, two.right, two.bottom, bounds, out);
        return;
    }
    addDifference(one, two, bounds, out);
    addDifference(two, one, bounds, out);
}

} // namespace tavo::drawing
