#pragma once

#include "platform/gdi/surface.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace tavo::gdi::detail {

// The scan-line walk of the flood fill over the 4-connected area of open pixels around start
// (an open pixel), whatever holds the pixels. A pixel is open while it may be covered and is
// not yet; covering a run closes it. Area gives, for row y:
//   find(y, x, end, wanted)      the first x' in [x, end) whose openness is wanted, else end
//   findClosedLeft(y, x, begin)  the last x' in [begin, x] that is not open, else begin - 1
//   coverRun(y, x1, x2)          covers the run [x1, x2]
template <typename Area> class ScanLineWalk {
public:
    ScanLineWalk(Area& area, std::int32_t width, std::int32_t height)
        : m_area(area), m_width(width), m_height(height) {}

    void run(IntPoint start) {
        const std::int32_t left = m_area.findClosedLeft(start.y, start.x - 1, 0) + 1;
        const std::int32_t right = m_area.find(start.y, start.x + 1, m_width, false) - 1;
        cover(start.y, left, right);
        push(start.y - 1, left, right, -1);
        push(start.y + 1, left, right, 1);
        while (!m_stack.empty()) {
            const Segment s = m_stack.back();
            m_stack.pop_back();
            scan(s);
        }
    }

    // The rectangle of the pixels covered.
    IntRect bounds() const {
        if (m_right < m_left) {
            return {};
        }
        return {m_left, m_top, m_right - m_left + 1, m_bottom - m_top + 1};
    }

private:
    // A run of row y to look at between x1 and x2; the row y - dy next to it was covered
    // over that run.
    struct Segment {
        std::int32_t y;
        std::int32_t x1;
        std::int32_t x2;
        std::int32_t dy;
    };

    void cover(std::int32_t y, std::int32_t x1, std::int32_t x2) {
        m_area.coverRun(y, x1, x2);
        m_left = std::min(m_left, x1);
        m_right = std::max(m_right, x2);
        m_top = std::min(m_top, y);
        m_bottom = std::max(m_bottom, y);
    }

    void push(std::int32_t y, std::int32_t x1, std::int32_t x2, std::int32_t dy) {
        if (y >= 0 && y < m_height && x1 <= x2) {
            m_stack.push_back({y, x1, x2, dy});
        }
    }

    // Covers every open run of row s.y that touches [s.x1, s.x2], and queues the rows next to
    // each run: always the row further on, and the row it came from where the run reaches
    // past the run it came from.
    void scan(const Segment& s) {
        for (std::int32_t x = s.x1;;) {
            x = m_area.find(s.y, x, s.x2 + 1, true);
            if (x > s.x2) {
                return;
            }
            const std::int32_t left = x == s.x1 ? m_area.findClosedLeft(s.y, x - 1, 0) + 1 : x;
            const std::int32_t right = m_area.find(s.y, x + 1, m_width, false) - 1;
            cover(s.y, left, right);
            push(s.y + s.dy, left, right, s.dy);
            if (left < s.x1) {
                push(s.y - s.dy, left, s.x1 - 1, -s.dy);
            }
            if (right > s.x2) {
                push(s.y - s.dy, s.x2 + 1, right, -s.dy);
            }
            x = right + 2;
        }
    }

    Area& m_area;
    std::int32_t m_width;
    std::int32_t m_height;
    std::vector<Segment> m_stack;
    std::int32_t m_left = std::numeric_limits<std::int32_t>::max();
    std::int32_t m_top = std::numeric_limits<std::int32_t>::max();
    std::int32_t m_right = std::numeric_limits<std::int32_t>::min();
    std::int32_t m_bottom = std::numeric_limits<std::int32_t>::min();
};

} // namespace tavo::gdi::detail
