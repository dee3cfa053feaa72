// What ＯＫ in the colour window costs on the largest picture a header can describe (99999 x
// 9999), next to loading that picture into the main window: ＯＫ rewrites the palette in place
// and loads the picture again, so the two should stay close.
//
// usage: colour_bench [benchmark options]

#include "bench/gdi/bench_main.h"
#include "bench/support/shown_picture.h"
#include "ui/colour/colour_window.h"
#include "ui/main/main_window.h"

#include <QAbstractButton>
#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace tavo::bench {
namespace {

// A main window started up on the largest picture; kept for all the benchmarks.
std::unique_ptr<ShownPicture> shown;

ShownPicture& largest() {
    if (!shown) {
        shown = std::make_unique<ShownPicture>(gdi::bench::largestPage());
    }
    return *shown;
}

void loadPicture(benchmark::State& state) {
    MainWindow& window = *largest().window;
    for (auto _ : state) {
        if (!window.loadTemporaryPicture()) {
            state.SkipWithError("the picture did not load");
            break;
        }
    }
}

// The window as the command builds it, then ＯＫ; the colours alternate so that every run
// writes the file.
void colourOk(benchmark::State& state) {
    MainWindow& window = *largest().window;
    bool swap = false;
    for (auto _ : state) {
        ColourWindow colours(window.values(), {[&window] { return window.loadTemporaryPicture(); }},
                             &window);
        if (swap) {
            colours.PickPreset(0, 0, 0);
        }
        swap = !swap;
        colours.findChild<QAbstractButton*>(QStringLiteral("Command1"))->click();
        if (window.values().PictureWidth != gdi::bench::kLargestWidth) {
            state.SkipWithError("the picture went");
            break;
        }
    }
}

} // namespace
} // namespace tavo::bench

BENCHMARK(tavo::bench::loadPicture)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(tavo::bench::colourOk)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    const int status = tavo::gdi::bench::runBenchmarks(argc, argv);
    tavo::bench::shown.reset();
    return status;
}
