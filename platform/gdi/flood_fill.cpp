#include "platform/gdi/surface.h"

#include "platform/gdi/pixel_scan.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace tavo::gdi {

namespace {

// A run of row y to look at between x1 and x2; the row y - dy next to it was filled over that
// run.
struct Segment {
    std::int32_t y;
    std::int32_t x1;
    std::int32_t x2;
    std::int32_t dy;
};

struct Run {
    std::int32_t y;
    std::int32_t x1;
    std::int32_t x2;
};

class Filler {
public:
    Filler(Surface& surface, std::uint32_t boundary, std::uint32_t fill,
           const Surface::RunObserver& beforeRun)
        : m_surface(surface), m_marking(fill != boundary), m_scan(boundary, m_marking),
          m_paint(m_marking ? fill | PixelScan::kMark : fill), m_beforeRun(beforeRun) {}

    void run(IntPoint start) {
        std::uint32_t* row = m_surface.row(start.y);
        const std::int32_t left = leftEnd(row, start.x);
        const std::int32_t right = rightEnd(row, start.x);
        paint(start.y, left, right);
        push(start.y - 1, left, right, -1);
        push(start.y + 1, left, right, 1);
        while (!m_stack.empty()) {
            const Segment s = m_stack.back();
            m_stack.pop_back();
            scan(s);
        }
        if (m_marking) {
            for (const Run& r : m_runs) {
                std::uint32_t* p = m_surface.row(r.y);
                for (std::int32_t x = r.x1; x <= r.x2; ++x) {
                    p[x] &= kColourMask;
                }
            }
        }
    }

    IntRect touched() const {
        if (m_right < m_left) {
            return {};
        }
        return {m_left, m_top, m_right - m_left + 1, m_bottom - m_top + 1};
    }

private:
    bool fillable(std::uint32_t p) const { return m_scan.fillable(p); }

    // The last x at or right of x (a fillable pixel) of its run of fillable pixels.
    std::int32_t rightEnd(const std::uint32_t* row, std::int32_t x) const {
        return m_scan.find(row, x + 1, m_surface.width(), false) - 1;
    }

    std::int32_t leftEnd(const std::uint32_t* row, std::int32_t x) const {
        return m_scan.findNotFillableLeft(row, x - 1, 0) + 1;
    }

    void paint(std::int32_t y, std::int32_t x1, std::int32_t x2) {
        if (m_beforeRun) {
            m_beforeRun(y, x1, x2);
        }
        std::uint32_t* row = m_surface.row(y);
        std::fill(row + x1, row + x2 + 1, m_paint);
        if (m_marking) {
            m_runs.push_back({y, x1, x2});
        }
        m_left = std::min(m_left, x1);
        m_right = std::max(m_right, x2);
        m_top = std::min(m_top, y);
        m_bottom = std::max(m_bottom, y);
    }

    void push(std::int32_t y, std::int32_t x1, std::int32_t x2, std::int32_t dy) {
        if (y >= 0 && y < m_surface.height() && x1 <= x2) {
            m_stack.push_back({y, x1, x2, dy});
        }
    }

    // Fills every run of fillable pixels of row s.y that touches [s.x1, s.x2], and queues the
    // rows next to each run: always the row further on, and the row it came from where the
    // run reaches past the run it came from.
    void scan(const Segment& s) {
        std::uint32_t* row = m_surface.row(s.y);
        std::int32_t x = s.x1;
        while (x <= s.x2) {
            if (!fillable(row[x])) {
                x = m_scan.find(row, x + 1, s.x2 + 1, true);
                continue;
            }
            const std::int32_t left = x == s.x1 ? leftEnd(row, x) : x;
            const std::int32_t right = rightEnd(row, x);
            paint(s.y, left, right);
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

    Surface& m_surface;
    bool m_marking;
    PixelScan m_scan;
    std::uint32_t m_paint;
    const Surface::RunObserver& m_beforeRun;
    std::vector<Segment> m_stack;
    std::vector<Run> m_runs;
    std::int32_t m_left = std::numeric_limits<std::int32_t>::max();
    std::int32_t m_top = std::numeric_limits<std::int32_t>::max();
    std::int32_t m_right = std::numeric_limits<std::int32_t>::min();
    std::int32_t m_bottom = std::numeric_limits<std::int32_t>::min();
};

} // namespace

IntRect Surface::floodFill(IntPoint start, std::uint32_t boundary, std::uint32_t fill,
                           const RunObserver& beforeRun) {
    boundary &= kColourMask;
    if (!contains(start.x, start.y) || pixel(start.x, start.y) == boundary) {
        return {};
    }
    Filler filler(*this, boundary, fill & kColourMask, beforeRun);
    filler.run(start);
    return filler.touched();
}

} // namespace tavo::gdi
