#include "bench/gdi/bench_main.h"
#include "platform/gdi/surface.h"

namespace tavo::gdi::bench {
namespace {

constexpr std::uint32_t kWhite = 0x00FFFFFFu;
constexpr std::uint32_t kBlack = 0x00000000u;

// Filling the background of the page from its top-left corner with the drawing colour, which
// is also the boundary colour, as a double-click in filled-box mode does.
void floodFillBackground(benchmark::State& state, std::int32_t dpi) {
    const Surface page = Surface::fromMono(benchPage(dpi), kWhite, kBlack);
    Surface surface = page;
    for (auto _ : state) {
        state.PauseTiming();
        std::copy(page.row(0), page.row(0) + std::size_t(page.width()) * page.height(),
                  surface.row(0));
        state.ResumeTiming();
        const IntRect changed = surface.floodFill({0, 0}, kBlack, kBlack);
        benchmark::DoNotOptimize(changed);
    }
}

// One step of the rubber band for the largest box or filled box on the page: the last shape
// drawn again to take it away, then the shape to the new mouse position, both R2_NOTXORPEN,
// and the rectangle to repaint.
void rubberBand(benchmark::State& state, bool filled) {
    Surface surface = Surface::fromMono(benchPage(300), kWhite, kBlack);
    const Pen pen{0x000000FFu, PenStyle::Solid, RasterOp::NotXorPen};
    const IntPoint start{0, 0};
    IntPoint end{surface.width() - 1, surface.height() - 1};
    const Shape shape = filled ? Shape::FilledBox : Shape::Box;
    drawShape(surface, shape, start, end, pen);
    for (auto _ : state) {
        const IntPoint next = end.x == surface.width() - 1
                                  ? IntPoint{end.x - 1, end.y - 1}
                                  : IntPoint{surface.width() - 1, surface.height() - 1};
        const IntRect undone = drawShape(surface, shape, start, end, pen);
        const IntRect drawn = drawShape(surface, shape, start, next, pen);
        end = next;
        benchmark::DoNotOptimize(undone);
        benchmark::DoNotOptimize(drawn);
    }
}

// The same step for the filled box with the call that draws only the difference of the two
// boxes.
void rubberBandReplace(benchmark::State& state) {
    Surface surface = Surface::fromMono(benchPage(300), kWhite, kBlack);
    const Pen pen{0x000000FFu, PenStyle::Solid, RasterOp::NotXorPen};
    const IntPoint start{0, 0};
    IntPoint end{surface.width() - 1, surface.height() - 1};
    surface.drawFilledBox(start, end, pen);
    for (auto _ : state) {
        const IntPoint next = end.x == surface.width() - 1
                                  ? IntPoint{end.x - 1, end.y - 1}
                                  : IntPoint{surface.width() - 1, surface.height() - 1};
        const IntRect changed = surface.replaceFilledBox(start, end, next, pen);
        end = next;
        benchmark::DoNotOptimize(changed);
    }
}

BENCHMARK_CAPTURE(floodFillBackground, 1200dpi, 1200)
    ->Name("floodfill/1200dpi")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(floodFillBackground, 300dpi, 300)
    ->Name("floodfill/300dpi")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(rubberBand, box, false)
    ->Name("rubberband/300dpi/box")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(rubberBand, filledbox, true)
    ->Name("rubberband/300dpi/filledbox")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(rubberBandReplace)
    ->Name("rubberband/300dpi/filledbox-replace")
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tavo::gdi::bench

TAVO_GDI_BENCHMARK_MAIN()
