// What viewing costs: painting a screenful of a picture (which must follow the view, not the
// picture), the zoom of the main window, resizing with the largest picture, and the memory
// the standard view holds.
//
// usage: view_bench [--pages=DIR] [benchmark options]   (DIR as for the gdi benchmarks)

#include "bench/gdi/bench_main.h"
#include "bench/support/shown_picture.h"
#include "core/bid_convert.h"
#include "tests/support/convert_bid.h"
#include "tests/support/temp_dir.h"
#include "ui/main/main_window.h"
#include "ui/main/picture_widgets.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace tavo::bench {
namespace {

using gdi::bench::kLargestHeight;
using gdi::bench::kLargestWidth;
constexpr int kViewWidth = 1920;
constexpr int kViewHeight = 1080;
// The client area of a maximised window on a 1920 x 1080 screen.
constexpr int kClientWidth = 1904;
constexpr int kClientHeight = 1001;

// Takes the second field of statm, the resident pages, and turns it into bytes with the system's
// page size. When the file can't be read both counts stay 0, and so does the result.
std::size_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * std::size_t(::sysconf(_SC_PAGESIZE));
}

// The bitmap is moved in, so the rows exist once. Only the bitmap is set; the picture's other
// members keep their defaults.
std::shared_ptr<const picture::MonoPicture> pictureOf(gdi::MonoBitmap bitmap) {
    auto picture = std::make_shared<picture::MonoPicture>();
    picture->bitmap = std::move(bitmap);
    return picture;
}

// Made at the first call and kept until the process ends, so later benchmarks share one picture,
// and its address stays the same, which zoomPicture's key relies on.
const std::shared_ptr<const picture::MonoPicture>& largestPicture() {
    static const auto picture = pictureOf(gdi::bench::largestPage());
    return picture;
}

const std::shared_ptr<const picture::MonoPicture>& a4Picture() {
    static const auto picture = pictureOf(gdi::bench::benchPage(300));
    return picture;
}

// A screenful of a picture scrolled to its middle, painted the way the screen paints it.
void paintView(benchmark::State& state,
               const std::shared_ptr<const picture::MonoPicture>& (*source)()) {
    // Fetched ahead of the loop, so that building the picture at its first use is not timed.
    const auto& picture = source();
    QWidget view;
    view.resize(kViewWidth, kViewHeight);
    MonoPictureWidget image(&view);
    image.setPicture(picture);
    // Half of what exceeds the view goes off the left and top edges: a picture 10000 pixels wide
    // is moved to x = -4040, and the view shows its columns 4040 to 5959.
    image.move(-(picture->bitmap.width - kViewWidth) / 2,
               -(picture->bitmap.height - kViewHeight) / 2);
    QImage target(kViewWidth, kViewHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        // render() paints the widget and its child into the image at once, with no need for a
        // shown window or an event loop.
        view.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
    state.counters["picture_MiB"] = double(picture->bitmap.bits.size()) / (1 << 20);
}

const gdi::MonoBitmap& a4Page() {
    return a4Picture()->bitmap;
}
const gdi::MonoBitmap& largestPage() {
    return largestPicture()->bitmap;
}

// The window of the last zoom benchmark is kept for the next one on the same page and client;
// it goes before the application object does.
std::unique_ptr<ShownPicture> zoomWindow;
// Page address and client width of the kept window. The height is not compared, so two client
// sizes used with one page must differ in width.
std::pair<const gdi::MonoBitmap*, int> zoomWindowKey;

void zoomPicture(benchmark::State& state, const gdi::MonoBitmap& (*page)(), float zoom,
                 int clientWidth, int clientHeight) {
    const std::pair<const gdi::MonoBitmap*, int> key{&page(), clientWidth};
    if (!zoomWindow || zoomWindowKey != key) {
        // Destroys the old window first; the assignment alone would build the new one while the
        // old one still held its memory.
        zoomWindow.reset();
        zoomWindow = std::make_unique<ShownPicture>(page(), QSize(clientWidth, clientHeight));
        zoomWindowKey = key;
    }
    for (auto _ : state) {
        zoomWindow->window->ZoomPicture(zoom);
    }
    // Untimed, and needed because the window is kept: the next run on it starts from the standard
    // view and not from this zoom.
    zoomWindow->window->showStandardView();
}

void resizeAndPaintLargest(benchmark::State& state) {
    ShownPicture shown(largestPicture()->bitmap, QSize(kClientWidth, kClientHeight));
    QImage target(kClientWidth, kClientHeight, QImage::Format_RGB32);
    bool smaller = false;
    for (auto _ : state) {
        // The size alternates between 1804 x 941, in the first pass, and 1904 x 1001, so each pass
        // has a real change of size to handle.
        smaller = !smaller;
        shown.resizeClient(kClientWidth - (smaller ? 100 : 0), kClientHeight - (smaller ? 60 : 0));
        shown.window->centralWidget()->render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}

// Start-up on the largest picture to its first paint, and what the standard view then holds.
void standardViewOfLargest(benchmark::State& state) {
    test::TempDir dir;
    const std::string bid = dir.file("LARGEST.BID");
    {
        // The block frees this copy of the page once the file is written, so it is not held while
        // memory is measured.
        const gdi::MonoBitmap page = gdi::bench::largestPage();
        gdi::bench::writeBid(page, bid);
    }
    ::setenv("TMP", dir.path().c_str(), 1);
    // Overwritten in each pass; the counters report the last one.
    std::size_t growth = 0, pictureBytes = 0;
    for (auto _ : state) {
        // Pictures and a zoom window kept from earlier benchmarks are in both readings and cancel
        // out.
        const std::size_t before = residentBytes();
        auto window = std::make_unique<MainWindow>();
        window->resize(kClientWidth, kClientHeight + 30);
        window->startUp(QString::fromStdString(bid));
        QImage target(window->size(), QImage::Format_RGB32);
        window->render(&target);
        // Read while the window and the target image both live, so the image counts too: at 1904 x
        // 1031 and 4 bytes a pixel, about 7.5 MiB.
        growth = residentBytes() - before;
        pictureBytes =
            window->findChild<MonoPictureWidget*>("Image1")->picture()->bitmap.bits.size();
        // Closing the window is kept out of the start-up time, yet has to happen within the pass,
        // before the next one takes its first reading.
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
    // At one bit a pixel, pixels / 8 is the size of the bare picture, so a ratio of 2 means growth
    // worth two copies of it.
    const double pixels = double(kLargestWidth) * kLargestHeight;
    state.counters["picture_MiB"] = double(pictureBytes) / (1 << 20);
    state.counters["rss_growth_MiB"] = double(growth) / (1 << 20);
    state.counters["growth_per_WxH/8"] = double(growth) / (pixels / 8);
}

void convertLargestAlone(benchmark::State& state) {
    test::TempDir dir;
    SharedValues values;
    values.BidFileName = dir.file("LARGEST.BID");
    // The folder ends in a slash because the temporary path is TempFolder and TempFileName simply
    // joined.
    values.TempFolder = dir.path() + "/";
    values.TempFileName = "~TV1.TMP";
    {
        const gdi::MonoBitmap page = gdi::bench::largestPage();
        gdi::bench::writeBid(page, values.BidFileName);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(test::ConvertBidFile(values));
    }
}

// Zoom benchmarks with the same page and client are registered next to each other, so that they
// run in turn on one window; mixing them would rebuild it at each change.
void registerAll() {
    benchmark::RegisterBenchmark("paint_view/a4_300dpi", paintView, a4Picture)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("paint_view/largest_99999x9999", paintView, largestPicture)
        ->Unit(benchmark::kMillisecond);
    const std::pair<const char*, float> factors[] = {
        {"0.25", 0.25f}, {"0.33", 0.33f}, {"0.5", 0.5f}, {"0.67", 0.67f}, {"2", 2.0f}};
    for (const auto& [name, zoom] : factors) {
        benchmark::RegisterBenchmark((std::string("zoom_picture/a4_300dpi/") + name).c_str(),
                                     zoomPicture, a4Page, zoom, kClientWidth, kClientHeight)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.3);
    }
    // The design client area cuts a picture into the most tiles.
    for (const auto& [name, zoom] : {factors[2], factors[4]}) {
        benchmark::RegisterBenchmark(
            (std::string("zoom_picture/a4_300dpi_design_client/") + name).c_str(), zoomPicture,
            a4Page, zoom, 257, 160)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.3);
    }
    // Factors 0.25 and 0.5 only: the largest picture is reduced here, never enlarged.
    for (const auto& [name, zoom] : {factors[0], factors[2]}) {
        benchmark::RegisterBenchmark(
            (std::string("zoom_picture/largest_design_client/") + name).c_str(), zoomPicture,
            largestPage, zoom, 257, 160)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("resize_and_paint/largest_99999x9999", resizeAndPaintLargest)
        ->Unit(benchmark::kMillisecond);
    // The fixed count of 3 replaces the library's search for a suitable number of passes, which
    // would repeat this long start-up more often.
    benchmark::RegisterBenchmark("start_up_to_first_paint/largest_99999x9999",
                                 standardViewOfLargest)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark("convert_alone/largest_99999x9999", convertLargestAlone)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
}

} // namespace
} // namespace tavo::bench

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Has to exist before the first widget, and so before any benchmark runs.
    QApplication application(argc, argv);
    tavo::bench::registerAll();
    const int status = tavo::gdi::bench::runBenchmarks(argc, argv);
    // As a global the window would otherwise be destroyed after main returns, when the application
    // object is already gone, and Qt widgets must not outlive it.
    tavo::bench::zoomWindow.reset();
    return status;
}
