/*
 * Flood fills by running a scan-line walk over a Filler, which finds where runs of fillable pixels
 * end and paints the runs it is given. Painted pixels have to stop later searches, either by a
 * mark or by being the boundary colour themselves. Marks stay until the walk is over, then come
 * off run by run.
 */
#include "platform/gdi/surface.h"

#include "platform/gdi/detail/scan_line_walk.h"
#include "platform/gdi/pixel_scan.h"

#include <algorithm>
#include <vector>

namespace tavo::gdi {

namespace {

struct Run {
    std::int32_t y;
    std::int32_t x1;
    std::int32_t x2;
};

// The pixels of the surface as the walk sees them: open while fillable, painted as covered.
class Filler {
public:
    // m_scan and m_paint are initialised from m_marking, so it has to stay declared before them.
    Filler(Surface& surface, std::uint32_t boundary, std::uint32_t fill)
        : m_surface(surface), m_marking(fill != boundary), m_scan(boundary, m_marking),
          m_paint(m_marking ? fill | PixelScan::kMark : fill) {}

    IntRect run(IntPoint start) {
        detail::ScanLineWalk walk(*this, m_surface.width(), m_surface.height());
        walk.run(start);
        if (m_marking) {
            // Visits only the recorded runs; a pixel painted 0x010000FF becomes 0x000000FF.
            for (const Run& r : m_runs) {
                std::uint32_t* p = m_surface.row(r.y);
                for (std::int32_t x = r.x1; x <= r.x2; ++x) {
                    p[x] &= kColourMask;
                }
            }
        }
        return walk.bounds();
    }

    std::int32_t find(std::int32_t y, std::int32_t x, std::int32_t end, bool wanted) const {
        return m_scan.find(m_surface.row(y), x, end, wanted);
    }

    std::int32_t findClosedLeft(std::int32_t y, std::int32_t x, std::int32_t begin) const {
        return m_scan.findNotFillableLeft(m_surface.row(y), x, begin);
    }

    void coverRun(std::int32_t y, std::int32_t x1, std::int32_t x2) {
        std::uint32_t* row = m_surface.row(y);
        // x2 is the run's last pixel, while std::fill wants the end past it.
        std::fill(row + x1, row + x2 + 1, m_paint);
        if (m_marking) {
            m_runs.push_back({y, x1, x2});
        }
    }

private:
    Surface& m_surface;
    bool m_marking;
    PixelScan m_scan;
    std::uint32_t m_paint;
    std::vector<Run> m_runs;
};

} // namespace

IntRect Surface::floodFill(IntPoint start, std::uint32_t boundary, std::uint32_t fill) {
    // Pixels keep a zero top byte, so a boundary with bits set there would match none of them.
    boundary &= kColourMask;
    if (!contains(start.x, start.y) || pixel(start.x, start.y) == boundary) {
        return {};
    }
    return Filler(*this, boundary, fill & kColourMask).run(start);
}

} // namespace tavo::gdi
