// What drawing on the work surface costs in the main window: one rubber-band step of the
// mouse (the move event, taking the last band away, drawing the new one, the repaint region)
// with and without the paint that follows, and entering edit mode.
//
// usage: drawing_bench [--pages=DIR] [benchmark options]   (DIR as for the gdi benchmarks)

#include "bench/gdi/bench_main.h"
#include "bench/gdi/document_page.h"
#include "tests/support/temp_dir.h"
#include "ui/main/main_window.h"
#include "ui/main/picture_scroll_bar.h"
#include "ui/main/work_surface.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace tavo::bench {
namespace {

// The client area of a maximised window on a 1920 x 1080 screen.
constexpr int kClientWidth = 1904;
constexpr int kClientHeight = 1001;

// A main window on the A4 page at 300 dpi, its client area as on a full HD screen.
struct PageWindow {
    test::TempDir dir;
    std::unique_ptr<MainWindow> window;
    WorkSurface* surface = nullptr;

    PageWindow() {
        gdi::bench::writeBid(gdi::bench::benchPage(300), dir.file("PAGE.BID"));
        ::setenv("TMP", dir.path().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
        window = std::make_unique<MainWindow>();
        window->show();
        window->startUp(QString::fromStdString(dir.file("PAGE.BID")));
        const QSize extra = window->size() - window->centralWidget()->size();
        window->resize(QSize(kClientWidth, kClientHeight) + extra);
        QApplication::processEvents();
        surface = window->findChild<WorkSurface*>(QStringLiteral("BUFFERPIC"));
    }
    QAction* action(const char* name) const {
        return window->findChild<QAction*>(QString::fromLatin1(name));
    }
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(at), QPointF(surface->mapToGlobal(at)), button, held,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(surface, &event);
    }
};

// The page's bottom-right corner in view, as when the user has scrolled there to drag a box
// over the whole page.
void scrollToTheEnd(PageWindow& shown) {
    for (const char* name : {"HScroll1", "VScroll1"}) {
        auto* bar = shown.window->findChild<PictureScrollBar*>(QString::fromLatin1(name));
        bar->setValue(bar->ruleMaximum());
    }
}

// A drag from the page's top-left corner, moving between two far corners each step. With
// paint, each step ends with the repaint of what it changed on screen.
void rubberBandStep(benchmark::State& state, const char* tool, QPoint far, QPoint other,
                    bool paint) {
    PageWindow shown;
    shown.action("PAINT")->trigger();
    shown.action(tool)->trigger();
    scrollToTheEnd(shown);
    QApplication::processEvents();
    shown.mouse(QEvent::MouseButtonPress, {0, 0}, Qt::LeftButton, Qt::LeftButton);
    shown.mouse(QEvent::MouseMove, far, Qt::NoButton, Qt::LeftButton);
    QApplication::processEvents();
    bool atFar = true;
    for (auto _ : state) {
        atFar = !atFar;
        shown.mouse(QEvent::MouseMove, atFar ? far : other, Qt::NoButton, Qt::LeftButton);
        if (paint) {
            QApplication::processEvents();
        }
    }
    QApplication::processEvents();
}

void editModeOn(benchmark::State& state) {
    PageWindow shown;
    for (auto _ : state) {
        shown.action("PAINT")->trigger();
        state.PauseTiming();
        shown.action("PAINT")->trigger();
        state.ResumeTiming();
    }
}

void registerAll() {
    const gdi::MonoBitmap& page = gdi::bench::benchPage(300);
    const QPoint corner(page.width - 1, page.height - 1);
    const QPoint nextToCorner(page.width - 2, page.height - 2);
    const QPoint middle(page.width / 2, page.height / 2);
    const struct {
        const char* name;
        const char* tool;
        QPoint other;
    } cases[] = {
        {"box", "MNUBOX", nextToCorner},
        {"filledbox", "MNUPNT", nextToCorner},
        {"filledbox_corner_to_middle", "MNUPNT", middle},
        {"line", "MNULINE", nextToCorner},
    };
    for (const auto& c : cases) {
        for (const bool paint : {false, true}) {
            const std::string name = std::string("rubber_band_step/a4_300dpi/") + c.name +
                                     (paint ? "/with_paint" : "/without_paint");
            benchmark::RegisterBenchmark(name.c_str(), rubberBandStep, c.tool, corner, c.other,
                                         paint)
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RegisterBenchmark("edit_mode_on/a4_300dpi", editModeOn)
        ->Unit(benchmark::kMillisecond);
}

} // namespace
} // namespace tavo::bench

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    tavo::bench::registerAll();
    return tavo::gdi::bench::runBenchmarks(argc, argv);
}
