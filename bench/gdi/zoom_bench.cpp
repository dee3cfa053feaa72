/*
 * Times zoomPicture at several factors on the 300 and 1200 dpi pages, for a full HD client area.
 */
#include "bench/gdi/bench_main.h"
#include "platform/gdi/zoom.h"

#include <string>

namespace tavo::gdi::bench {
namespace {

// The client area of a maximised window on a 1920 x 1080 screen.
constexpr std::int32_t kClientWidth = 1904;
constexpr std::int32_t kClientHeight = 1001;

void zoom(benchmark::State& state, std::int32_t dpi, float factor) {
    // Fetched here, not at registration, so that --pages has been taken by then and making the
    // page stays outside the timed loop.
    const MonoBitmap& picture = benchPage(dpi);
    for (auto _ : state) {
        ZoomedBitmap zoomed = zoomPicture(picture, kClientWidth, kClientHeight, factor);
        benchmark::DoNotOptimize(zoomed.anyFore.bits.data());
    }
}

void registerZooms() {
    for (std::int32_t dpi : {300, 1200}) {
        for (const char* factor : {"0.25", "0.33", "0.5", "0.67", "2"}) {
            const std::string name = "zoom/" + std::to_string(dpi) + "dpi/" + factor;
            benchmark::RegisterBenchmark(name.c_str(), zoom, dpi, std::stof(factor))
                ->Unit(benchmark::kMillisecond);
        }
    }
}

// Initialising this constant registers the benchmarks before main runs; the comma operator
// supplies its value.
const int kRegistered = (registerZooms(), 0);

} // namespace
} // namespace tavo::gdi::bench

TAVO_GDI_BENCHMARK_MAIN()
