// The drawing primitives against the rules of surface.h: every changed pixel lies inside the
// returned rectangle, shapes drawn twice with an inverting operation give back every pixel,
// and the flood fill paints exactly what a plain breadth-first fill paints; the same drawings
// on a surface made a tile at a time give the pixels and rectangles of a whole surface.
#include "fuzz/fuzz_input.h"
#include "platform/gdi/surface.h"
#include "platform/gdi/tiled_surface.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <deque>
#include <vector>

namespace {

using namespace tavo;
using gdi::IntPoint;
using gdi::IntRect;
using gdi::Surface;

// Rows are joined without padding, so pixel (x, y) is at y * width + x; the comparisons and
// plainFill index by this.
std::vector<std::uint32_t> pixelsOf(const Surface& s) {
    std::vector<std::uint32_t> pixels;
    for (std::int32_t y = 0; y < s.height(); ++y) {
        pixels.insert(pixels.end(), s.row(y), s.row(y) + s.width());
    }
    return pixels;
}

// The right and bottom edges are outside: x = 2, w = 4 holds columns 2 to 5. A rectangle of no
// width or height holds no point, so a drawing that returns one must change nothing.
bool inside(const IntRect& r, std::int32_t x, std::int32_t y) {
    return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
}

// Works in one direction only: a rectangle larger than the change passes, a changed pixel outside
// it does not. before must be pixelsOf the same surface, taken ahead of the drawing.
void requireChangesInside(const std::vector<std::uint32_t>& before, const Surface& after,
                          const IntRect& touched) {
    fuzz::require(touched.empty() ||
                      (touched.x >= 0 && touched.y >= 0 && touched.x + touched.w <= after.width() &&
                       touched.y + touched.h <= after.height()),
                  "the touched rectangle lies inside the surface");
    for (std::int32_t y = 0; y < after.height(); ++y) {
        for (std::int32_t x = 0; x < after.width(); ++x) {
            const bool changed =
                after.pixel(x, y) != before[std::size_t(y) * std::size_t(after.width()) + x];
            fuzz::require(!changed || inside(touched, x, y),
                          "every changed pixel lies inside the touched rectangle");
        }
    }
}

// The 4-connected pixels without the boundary colour reachable from start, painted.
std::vector<std::uint32_t> plainFill(const Surface& s, IntPoint start, std::uint32_t boundary,
                                     std::uint32_t fill) {
    std::vector<std::uint32_t> pixels = pixelsOf(s);
    // A start outside the surface or on the boundary colour paints nothing.
    if (!s.contains(start.x, start.y) || s.pixel(start.x, start.y) == boundary) {
        return pixels;
    }
    const auto at = [&](std::int32_t x, std::int32_t y) {
        return std::size_t(y) * std::size_t(s.width()) + std::size_t(x);
    };
    // Visited pixels are marked apart from their colours. Reachability is read from s, which stays
    // unpainted, so a fill colour equal to the boundary or to the colour already there does not
    // alter which pixels are reached.
    std::vector<bool> seen(pixels.size());
    std::deque<IntPoint> queue{start};
    seen[at(start.x, start.y)] = true;
    while (!queue.empty()) {
        const IntPoint p = queue.front();
        queue.pop_front();
        pixels[at(p.x, p.y)] = fill;
        for (const IntPoint n : {IntPoint{p.x - 1, p.y}, IntPoint{p.x + 1, p.y},
                                 IntPoint{p.x, p.y - 1}, IntPoint{p.x, p.y + 1}}) {
            // contains has to come first, because at() of a point outside would give a wrong
            // index. Marking on queueing, not on painting, puts a pixel with several reached
            // neighbours in the queue once.
            if (s.contains(n.x, n.y) && !seen[at(n.x, n.y)] && s.pixel(n.x, n.y) != boundary) {
                seen[at(n.x, n.y)] = true;
                queue.push_back(n);
            }
        }
    }
    return pixels;
}

// The fuzz loop casts a number from 0 to 4 to this type, so a new step also needs that range
// widened.
enum class Step { Line, Box, FilledBox, ReplaceFilledBox, Fill };

// Fill draws nothing here, since it needs a boundary and a fill colour instead of a pen; the loop
// calls floodFill itself for it.
IntRect draw(Surface& s, Step step, IntPoint a, IntPoint b, IntPoint c, const gdi::Pen& pen) {
    switch (step) {
    case Step::Line:
        return s.drawLine(a, b, pen);
    case Step::Box:
        return s.drawBox(a, b, pen);
    case Step::FilledBox:
        return s.drawFilledBox(a, b, pen);
    case Step::ReplaceFilledBox:
        return s.replaceFilledBox(a, b, c, pen);
    case Step::Fill:
        break;
    }
    return {};
}

// The same steps for tiles, but with Fill included: it starts at a and ignores b, c and the pen.
IntRect drawTiled(gdi::TiledSurface& s, Step step, IntPoint a, IntPoint b, IntPoint c,
                  const gdi::Pen& pen, std::uint32_t boundary, std::uint32_t fill) {
    switch (step) {
    case Step::Line:
        return s.drawShape(gdi::Shape::Line, a, b, pen);
    case Step::Box:
        return s.drawShape(gdi::Shape::Box, a, b, pen);
    case Step::FilledBox:
        return s.drawShape(gdi::Shape::FilledBox, a, b, pen);
    case Step::ReplaceFilledBox:
        return s.replaceFilledBox(a, b, c, pen);
    case Step::Fill:
        break;
    }
    return s.floodFill(a, boundary, fill);
}

// Gives the same row-by-row layout as the overload for Surface, so the two results compare
// directly.
std::vector<std::uint32_t> pixelsOf(const gdi::TiledSurface& s) {
    std::vector<std::uint32_t> pixels(std::size_t(s.width()) * std::size_t(s.height()));
    s.read({0, 0, s.width(), s.height()}, pixels.data(), std::size_t(s.width()));
    return pixels;
}

} // namespace

// Keeps three pictures through one sequence of drawings. surface has up to three colours and is
// held to the rules and to plainFill; tiled and whole start from its two-colour version and are
// held to each other.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const auto width = in.ConsumeIntegralInRange<std::int32_t>(1, 40);
    const auto height = in.ConsumeIntegralInRange<std::int32_t>(1, 40);
    // The third colour comes from the input and may equal white or black.
    const std::uint32_t colours[] = {0x00FFFFFF, 0, in.ConsumeIntegral<std::uint32_t>() & 0xFFFFFF};
    const auto colour = [&] { return colours[in.ConsumeIntegralInRange(0, 2)]; };
    Surface surface(width, height, colours[0]);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            surface.setPixel(x, y, colour());
        }
    }
    // The picture of the pixels that are not white, on tiles of 1 to 9 pixels, and the same
    // picture as a whole surface.
    gdi::MonoBitmap mono = gdi::MonoBitmap::blank(width, height);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            // Black and the third colour both become set bits, unless the third is white itself,
            // so tiled and whole start in two colours only.
            mono.setPixel(x, y, surface.pixel(x, y) != colours[0]);
        }
    }
    const auto picture = std::make_shared<const gdi::MonoBitmap>(std::move(mono));
    // The tile size reuses the third colour and takes no further input: 16 % 9 = 7 gives tiles of
    // 8.
    gdi::TiledSurface tiled(picture, colours[0], colours[1], std::int32_t(1 + colours[2] % 9));
    Surface whole = Surface::fromMono(*picture, colours[0], colours[1]);
    // Points reach up to 8 pixels beyond the surface, so that shapes are clipped and fills may
    // start outside.
    const auto point = [&] {
        return IntPoint{in.ConsumeIntegralInRange<std::int32_t>(-8, width + 8),
                        in.ConsumeIntegralInRange<std::int32_t>(-8, height + 8)};
    };
    const gdi::RasterOp ops[] = {gdi::RasterOp::Not, gdi::RasterOp::XorPen,
                                 gdi::RasterOp::NotXorPen, gdi::RasterOp::CopyPen};
    // When the input ends in the middle of a step, the provider returns the lowest value of each
    // remaining range, so the last step still runs whole.
    while (in.remaining_bytes() > 0) {
        const auto step = Step(in.ConsumeIntegralInRange(0, 4));
        gdi::Pen pen;
        pen.op = ops[in.ConsumeIntegralInRange(0, 3)];
        pen.colour = colour();
        pen.style = in.ConsumeBool() ? gdi::PenStyle::Dotted : gdi::PenStyle::Solid;
        const std::uint32_t fill = colour();
        const IntPoint a = point(), b = point(), c = point();
        const std::vector<std::uint32_t> before = pixelsOf(surface);
        const std::uint32_t boundary = step == Step::Fill ? colour() : 0;
        const IntRect onWhole = step == Step::Fill ? whole.floodFill(a, boundary, fill)
                                                   : draw(whole, step, a, b, c, pen);
        // The tiles are drawn on inside this argument; the pixel comparison after it relies on
        // that.
        fuzz::require(drawTiled(tiled, step, a, b, c, pen, boundary, fill) == onWhole,
                      "a drawing on tiles touches the rectangle it touches on a whole surface");
        fuzz::require(pixelsOf(tiled) == pixelsOf(whole),
                      "a drawing on tiles paints the pixels it paints on a whole surface");
        if (step == Step::Fill) {
            // Worked out before floodFill changes surface, as both must start from the same
            // pixels.
            const auto want = plainFill(surface, a, boundary, fill);
            // surface is passed by reference and the fill runs while the arguments are evaluated,
            // so the check sees the painted pixels against the older copy.
            requireChangesInside(before, surface, surface.floodFill(a, boundary, fill));
            fuzz::require(pixelsOf(surface) == want, "the flood fill paints a plain fill's pixels");
            continue;
        }
        // Copied before the step is drawn, so that the two separate boxes start from the same
        // pixels.
        Surface twoBoxes = surface;
        requireChangesInside(before, surface, draw(surface, step, a, b, c, pen));
        // The step stands for box a-b followed by box a-c, which with an inverting operation takes
        // the old box away and shows the new one. The comparison covers CopyPen as well.
        if (step == Step::ReplaceFilledBox) {
            twoBoxes.drawFilledBox(a, b, pen);
            twoBoxes.drawFilledBox(a, c, pen);
            fuzz::require(pixelsOf(surface) == pixelsOf(twoBoxes),
                          "a rubber-band step paints what its two filled boxes paint");
        }
        // CopyPen is left out because it overwrites: black copied twice over white stays black.
        // With XorPen, 0xFFFFFF under pen 0x0000FF becomes 0xFFFF00 and then 0xFFFFFF again. The
        // second drawing also leaves surface as it was before the step.
        if (pen.op != gdi::RasterOp::CopyPen && step != Step::ReplaceFilledBox) {
            draw(surface, step, a, b, c, pen);
            fuzz::require(pixelsOf(surface) == before,
                          "an inverting shape drawn twice gives back every pixel");
        }
    }
    return 0;
}
