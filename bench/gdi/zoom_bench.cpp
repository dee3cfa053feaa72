#include "bench/gdi/document_page.h"
#include "platform/gdi/zoom.h"

#include <benchmark/benchmark.h>

#include <map>

namespace tavo::gdi::bench {
namespace {

// The client area of a maximised window on a 1920 x 1080 screen.
constexpr std::int32_t kClientWidth = 1904;
constexpr std::int32_t kClientHeight = 1001;

const MonoBitmap& page(std::int32_t dpi) {
    static std::map<std::int32_t, MonoBitmap> pages;
    auto found = pages.find(dpi);
    if (found == pages.end()) {
        const bool fine = dpi == 1200;
        found =
            pages.emplace(dpi, documentPage(fine ? 14032 : 2480, fine ? 9920 : 3508, dpi)).first;
    }
    return found->second;
}

void zoom(benchmark::State& state, std::int32_t dpi, float factor) {
    const MonoBitmap& picture = page(dpi);
    for (auto _ : state) {
        ZoomedBitmap zoomed = zoomPicture(picture, kClientWidth, kClientHeight, factor);
        benchmark::DoNotOptimize(zoomed.anyFore.bits.data());
    }
}

void registerZooms() {
    for (std::int32_t dpi : {300, 1200}) {
        for (float factor : {0.25f, 0.33f, 0.5f, 0.67f, 2.0f}) {
            const std::string name =
                "zoom/" + std::to_string(dpi) + "dpi/" + std::to_string(factor).substr(0, 4);
            benchmark::RegisterBenchmark(name.c_str(), zoom, dpi, factor)
                ->Unit(benchmark::kMillisecond)
                ->MinTime(0.3);
        }
    }
}

const int kRegistered = (registerZooms(), 0);

} // namespace
} // namespace tavo::gdi::bench

BENCHMARK_MAIN();
