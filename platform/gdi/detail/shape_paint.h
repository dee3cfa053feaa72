#pragma once

#include "platform/gdi/line_steps.h"
#include "platform/gdi/surface.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace tavo::gdi::detail {

// The shapes of surface.h, with its pixel rules, drawn on any Target that applies the pen to
// pixels inside it:
//   width(), height()         its size
//   pixel(x, y)               the pen applied to one pixel
//   run(y, x0, x1)            the pen applied to the pixels x0..x1 (inclusive) of row y
// so that a surface of 32-bit pixels and a tile of one bit a pixel get the same pixels.

inline constexpr std::int64_t kDotPeriod = 8;
inline constexpr std::int64_t kDotOn = 4;

// Draws the pixels of one shape, keeping the rectangle it touched. Coordinates are 64-bit so
// that far-off points cannot overflow.
template <typename Target> class Painter {
public:
    Painter(Target& target, bool dotted) : m_target(target), m_dotted(dotted) {}

    std::int64_t width() const { return m_target.width(); }
    std::int64_t height() const { return m_target.height(); }

    // Pixel number k along the stroke, skipped in the gaps of the dotted style.
    void strokePixel(std::int64_t x, std::int64_t y, std::int64_t k) {
        if (m_dotted && k % kDotPeriod >= kDotOn) {
            return;
        }
        if (x < 0 || y < 0 || x >= width() || y >= height()) {
            return;
        }
        m_target.pixel(std::int32_t(x), std::int32_t(y));
        touch(x, x, y);
    }

    // The solid run x0..x1 (inclusive) of row y, clipped to the target.
    void span(std::int64_t y, std::int64_t x0, std::int64_t x1) {
        if (y < 0 || y >= height()) {
            return;
        }
        x0 = std::max<std::int64_t>(x0, 0);
        x1 = std::min<std::int64_t>(x1, width() - 1);
        if (x0 > x1) {
            return;
        }
        m_target.run(std::int32_t(y), std::int32_t(x0), std::int32_t(x1));
        touch(x0, x1, y);
    }

    bool dotted() const { return m_dotted; }
    IntRect touched() const {
        if (m_right < m_left) {
            return {};
        }
        return {std::int32_t(m_left), std::int32_t(m_top), std::int32_t(m_right - m_left + 1),
                std::int32_t(m_bottom - m_top + 1)};
    }

private:
    void touch(std::int64_t x0, std::int64_t x1, std::int64_t y) {
        m_left = std::min(m_left, x0);
        m_right = std::max(m_right, x1);
        m_top = std::min(m_top, y);
        m_bottom = std::max(m_bottom, y);
    }

    Target& m_target;
    bool m_dotted;
    std::int64_t m_left = std::numeric_limits<std::int64_t>::max();
    std::int64_t m_top = std::numeric_limits<std::int64_t>::max();
    std::int64_t m_right = std::numeric_limits<std::int64_t>::min();
    std::int64_t m_bottom = std::numeric_limits<std::int64_t>::min();
};

// The column (or row) of a dotted or clipped straight run drawn pixel by pixel: position
// (x0 + dx * i, y0 + dy * i) is stroke pixel k0 + i, for i in [0, n).
template <typename Target>
void strokeRun(Painter<Target>& painter, std::int64_t x0, std::int64_t y0, std::int64_t dx,
               std::int64_t dy, std::int64_t n, std::int64_t k0) {
    std::int64_t first = 0;
    std::int64_t last = n - 1;
    if (dx != 0) {
        visibleSteps(x0, dx, painter.width(), first, last);
    } else if (x0 < 0 || x0 >= painter.width()) {
        return;
    }
    if (dy != 0) {
        visibleSteps(y0, dy, painter.height(), first, last);
    } else if (y0 < 0 || y0 >= painter.height()) {
        return;
    }
    for (std::int64_t i = first; i <= last; ++i) {
        painter.strokePixel(x0 + dx * i, y0 + dy * i, k0 + i);
    }
}

template <typename Target>
IntRect paintLine(Target& target, IntPoint from, IntPoint to, bool dotted) {
    const LineSteps line(from, to);
    Painter painter(target, dotted);
    std::int64_t first = 0;
    std::int64_t last = line.major;
    line.visible(target.width(), target.height(), first, last);
    if (first > last) {
        return {};
    }
    // The minor offset kept as quotient and remainder, a step at a time.
    const std::int64_t divisor = line.divisor();
    std::int64_t offset = line.offset(first);
    std::int64_t rest = line.numerator(first) % divisor;
    for (std::int64_t i = first; i <= last; ++i) {
        painter.strokePixel(line.x(i, offset), line.y(i, offset), i);
        rest += 2 * line.minor;
        if (rest >= divisor) {
            rest -= divisor;
            ++offset;
        }
    }
    return painter.touched();
}

template <typename Target> IntRect paintBox(Target& target, IntPoint a, IntPoint b, bool dotted) {
    const std::int64_t l = std::min(a.x, b.x);
    const std::int64_t r = std::max(a.x, b.x);
    const std::int64_t t = std::min(a.y, b.y);
    const std::int64_t bottom = std::max(a.y, b.y);
    const std::int64_t w = r - l + 1;
    const std::int64_t h = bottom - t + 1;
    Painter painter(target, dotted);
    // Clockwise from the top-left corner, each pixel once: the top edge with both corners,
    // the right edge below it, the bottom edge right to left without the right corner, and
    // the left edge upwards between the corners.
    const std::int64_t kRight = w;
    const std::int64_t kBottom = w + (h - 1);
    const std::int64_t kLeft = kBottom + (w - 1);
    if (dotted) {
        strokeRun(painter, l, t, 1, 0, w, 0);
        if (h > 1) {
            strokeRun(painter, r, t + 1, 0, 1, h - 1, kRight);
            strokeRun(painter, r - 1, bottom, -1, 0, w - 1, kBottom);
            strokeRun(painter, l, bottom - 1, 0, -1, w > 1 ? h - 2 : 0, kLeft);
        }
        return painter.touched();
    }
    painter.span(t, l, r);
    if (h > 1) {
        painter.span(bottom, l, r);
        strokeRun(painter, r, t + 1, 0, 1, h - 2, 0);
        if (w > 1) {
            strokeRun(painter, l, t + 1, 0, 1, h - 2, 0);
        }
    }
    return painter.touched();
}

template <typename Target> IntRect paintFilledBox(Target& target, IntPoint a, IntPoint b) {
    const std::int64_t top = std::max<std::int64_t>(std::min(a.y, b.y), 0);
    const std::int64_t bottom = std::min<std::int64_t>(std::max(a.y, b.y), target.height() - 1);
    Painter painter(target, false);
    for (std::int64_t y = top; y <= bottom; ++y) {
        painter.span(y, std::min(a.x, b.x), std::max(a.x, b.x));
    }
    return painter.touched();
}

inline IntRect unitedRects(const IntRect& first, const IntRect& second) {
    if (first.empty() || second.empty()) {
        return first.empty() ? second : first;
    }
    const std::int32_t left = std::min(first.x, second.x);
    const std::int32_t top = std::min(first.y, second.y);
    return {left, top, std::max(first.x + first.w, second.x + second.w) - left,
            std::max(first.y + first.h, second.y + second.h) - top};
}

// Surface::replaceFilledBox; undoes tells whether the pen gives back every pixel drawn twice.
template <typename Target>
IntRect paintReplacedFilledBox(Target& target, IntPoint a, IntPoint from, IntPoint to,
                               bool undoes) {
    if (!undoes) {
        const IntRect first = paintFilledBox(target, a, from);
        return unitedRects(first, paintFilledBox(target, a, to));
    }
    struct Box {
        std::int64_t l, t, r, b;
        bool holdsRow(std::int64_t y) const { return y >= t && y <= b; }
    };
    const Box one{std::min(a.x, from.x), std::min(a.y, from.y), std::max(a.x, from.x),
                  std::max(a.y, from.y)};
    const Box two{std::min(a.x, to.x), std::min(a.y, to.y), std::max(a.x, to.x),
                  std::max(a.y, to.y)};
    Painter painter(target, false);
    const std::int64_t top = std::max<std::int64_t>(std::min(one.t, two.t), 0);
    const std::int64_t bottom = std::min<std::int64_t>(std::max(one.b, two.b), target.height() - 1);
    for (std::int64_t y = top; y <= bottom; ++y) {
        const bool inOne = one.holdsRow(y);
        const bool inTwo = two.holdsRow(y);
        if (inOne != inTwo) {
            const Box& box = inOne ? one : two;
            painter.span(y, box.l, box.r);
        } else if (inOne) {
            if (one.r < two.l || two.r < one.l) {
                painter.span(y, one.l, one.r);
                painter.span(y, two.l, two.r);
                continue;
            }
            // Overlapping runs: only the ends that stick out of the other run.
            if (one.l != two.l) {
                painter.span(y, std::min(one.l, two.l), std::max(one.l, two.l) - 1);
            }
            if (one.r != two.r) {
                painter.span(y, std::min(one.r, two.r) + 1, std::max(one.r, two.r));
            }
        }
    }
    return painter.touched();
}

template <typename Target>
IntRect paintShape(Target& target, Shape shape, IntPoint a, IntPoint b, bool dotted) {
    switch (shape) {
    case Shape::Line:
        return paintLine(target, a, b, dotted);
    case Shape::Box:
        return paintBox(target, a, b, dotted);
    case Shape::FilledBox:
        return paintFilledBox(target, a, b);
    }
    return {};
}

} // namespace tavo::gdi::detail
