// The drawing history and the folder keys, measured one command a line: the process reads a
// command from standard input and answers with its milliseconds.
//   history_bench --pages=DIR --measure   commands: undo-across, undo-short, fill-box,
//                                          undo-fill, fill-whole, undo-whole, redo-whole,
//                                          fill-page, undo-page, redo-page, space
//   history_bench --pages=DIR --memory    the resident memory around an undo of each line and
//                                          of a fill in a box
//   history_bench --pages=DIR --fill-memory largest|page1200
//                                          the peak memory (VmHWM) in edit mode on the picture
//                                          before and after the fill of its whole background,
//                                          its Ctrl+Z and its Ctrl+Y
// undo-across draws a line across the largest picture (a row of 391 tiles) as one command of
// edit mode and times Ctrl+Z through the window, the repaint included; undo-short the same for
// a line of 1000 pixels. fill-box draws a box of 600 x 500 pixels in view and times the flood
// fill inside it, the repaint included; undo-fill times Ctrl+Z after that fill. fill-whole
// times the fill of the whole background of the largest picture (from the margin, as a
// double-click of the fill tool), undo-whole Ctrl+Z after it and redo-whole Ctrl+Y after that;
// fill-page, undo-page and redo-page the same on the A4 1200 dpi page. space times Space
// from one A4 300 dpi page to the next of its folder until the new picture is painted (run it on
// the X server: that is the screen it reaches).
#include "bench/support/shown_picture.h"
#include "ui/main/work_surface.h"

#include <QKeyEvent>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

namespace tavo::bench {
namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double residentMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stod(line.substr(6)) / 1024.0;
        }
    }
    return 0;
}

void pressKey(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(&window, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(&window, &release);
}

double peakMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stod(line.substr(6)) / 1024.0;
        }
    }
    return 0;
}

// A picture (the largest unless told) in edit mode with the line tool.
struct LargestInEditMode {
    ShownPicture shown;
    WorkSurface* surface = shown.window->findChild<WorkSurface*>(QStringLiteral("BUFFERPIC"));

    explicit LargestInEditMode(const gdi::MonoBitmap& page = gdi::bench::largestPage())
        : shown(page, QSize(800, 600)) {
        shown.window->toggleEditMode();
        shown.window->chooseTool(*shown.window->menu().MNULINE);
    }
    // A line as the line tool's command leaves it: one step of the history.
    static constexpr gdi::IntPoint kBoxFrom{100, 60};
    static constexpr gdi::IntPoint kBoxTo{700, 560};

    gdi::Pen pen() const { return {toScreen(surface->picture()->foreColour).value}; }
    void drawLine(gdi::IntPoint from, gdi::IntPoint to) {
        shown.window->document().drawShape(gdi::Shape::Line, from, to, pen());
        shown.window->document().closeStep();
        QApplication::processEvents();
    }
    // The box and the fill inside it as the tools leave them: a step each.
    void box() {
        shown.window->document().drawShape(gdi::Shape::Box, kBoxFrom, kBoxTo, pen());
        shown.window->document().closeStep();
        QApplication::processEvents();
    }
    double fill() {
        const auto start = Clock::now();
        shown.window->document().floodFill({kBoxFrom.x + 300, kBoxFrom.y + 250}, pen().colour,
                                           pen().colour);
        shown.window->document().closeStep();
        surface->update();
        QApplication::processEvents();
        return msSince(start);
    }
    void fillInBox() {
        box();
        fill();
    }
    // The fill tool's double-click in the margin: the whole background.
    double fillWhole() {
        const auto start = Clock::now();
        shown.window->document().floodFill({10, 10}, pen().colour, pen().colour);
        shown.window->document().closeStep();
        surface->update();
        QApplication::processEvents();
        return msSince(start);
    }
    void across() { drawLine({0, 5000}, {gdi::bench::kLargestWidth - 1, 5003}); }
    void shortLine() { drawLine({200, 100}, {1000, 700}); }
    // Ctrl+Z through the window's keys, until the tiles put back are painted.
    double undo() { return timedKey(Qt::Key_Z); }
    double redo() { return timedKey(Qt::Key_Y); }
    double timedKey(Qt::Key key) {
        const auto start = Clock::now();
        pressKey(*shown.window, key, Qt::ControlModifier);
        QApplication::processEvents();
        return msSince(start);
    }
};

// Two A4 300 dpi pages in one folder, the first on screen.
struct FolderOfPages {
    test::TempDir dir;
    std::unique_ptr<MainWindow> window;
    bool onSecond = false;

    FolderOfPages() {
        gdi::bench::writeBid(gdi::bench::benchPage(300), dir.file("page1.BID"));
        gdi::bench::writeBid(gdi::bench::benchPage(300), dir.file("page2.BID"));
        ::setenv("TMP", dir.path().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
        window = std::make_unique<MainWindow>();
        window->show();
        window->startUp(QString::fromStdString(dir.file("page1.BID")));
        (void)QTest::qWaitForWindowExposed(window.get());
        QApplication::processEvents();
    }
    // Space to the second page (BackSpace back, untimed, when it is on show). The window is
    // hidden in between, so that another program's picture can be watched for on the screen.
    double space() {
        window->show();
        (void)QTest::qWaitForWindowExposed(window.get());
        if (onSecond) {
            pressKey(*window, Qt::Key_Backspace);
        }
        QApplication::processEvents();
        const auto start = Clock::now();
        pressKey(*window, Qt::Key_Space);
        QApplication::processEvents();
        QApplication::sync();
        const double ms = msSince(start);
        onSecond = window->values().BidFileName == dir.file("page2.BID");
        window->hide();
        QApplication::processEvents();
        QApplication::sync();
        return onSecond ? ms : -1;
    }
};

int measure() {
    std::unique_ptr<LargestInEditMode> largest;
    std::unique_ptr<LargestInEditMode> page;
    std::unique_ptr<FolderOfPages> pages;
    // One large window at a time, and none while the folder's pages are on show.
    const auto inEditMode = [&]() -> LargestInEditMode& {
        page.reset();
        if (!largest) {
            largest = std::make_unique<LargestInEditMode>();
        }
        return *largest;
    };
    const auto onPage = [&]() -> LargestInEditMode& {
        largest.reset();
        if (!page) {
            page = std::make_unique<LargestInEditMode>(gdi::bench::benchPage(1200));
        }
        return *page;
    };
    // The fill of the whole background and the key after it, each timed as asked: 0 the
    // fill, 1 its undo, 2 the redo after that; what is left drawn is taken back untimed.
    const auto wholeFill = [](LargestInEditMode& on, int timed) {
        const double fill = on.fillWhole();
        if (timed == 0) {
            on.undo();
            return fill;
        }
        const double undo = on.undo();
        if (timed == 1) {
            return undo;
        }
        const double redo = on.redo();
        on.undo();
        return redo;
    };
    const std::map<std::string, std::function<double()>> commands{
        {"undo-across",
         [&] {
             inEditMode().across();
             return largest->undo();
         }},
        {"undo-short",
         [&] {
             inEditMode().shortLine();
             return largest->undo();
         }},
        {"fill-box",
         [&] {
             inEditMode().box();
             const double ms = largest->fill();
             largest->undo();
             largest->undo();
             return ms;
         }},
        {"undo-fill",
         [&] {
             inEditMode().fillInBox();
             const double ms = largest->undo();
             largest->undo();
             return ms;
         }},
        {"fill-whole", [&] { return wholeFill(inEditMode(), 0); }},
        {"undo-whole", [&] { return wholeFill(inEditMode(), 1); }},
        {"redo-whole", [&] { return wholeFill(inEditMode(), 2); }},
        {"fill-page", [&] { return wholeFill(onPage(), 0); }},
        {"undo-page", [&] { return wholeFill(onPage(), 1); }},
        {"redo-page", [&] { return wholeFill(onPage(), 2); }},
        {"space",
         [&] {
             if (!pages) {
                 // Its window would hide the screen that the peer's picture is watched on.
                 largest.reset();
                 page.reset();
                 pages = std::make_unique<FolderOfPages>();
             }
             return pages->space();
         }},
    };
    std::string line;
    while (std::getline(std::cin, line)) {
        const auto command = commands.find(line);
        const double ms = command == commands.end() ? -1 : command->second();
        if (ms < 0) {
            return 1;
        }
        std::printf("%.3f\n", ms);
        std::fflush(stdout);
    }
    return 0;
}

// The resident memory before a line (or a fill in a box), with it drawn and after its undo,
// and what the history holds meanwhile.
int memory() {
    LargestInEditMode largest;
    const auto report = [&](const char* line, void (LargestInEditMode::*draw)()) {
        const double before = residentMiB();
        (largest.*draw)();
        const double drawn = residentMiB();
        const double history =
            double(largest.shown.window->document().history().bytes()) / (1024.0 * 1024.0);
        largest.undo();
        std::printf("%s: before %.1f, drawn %.1f (history %.1f), undone %.1f\n", line, before,
                    drawn, history, residentMiB());
    };
    // The fill first, while no tiles freed by an undo are there for it to take.
    report("fill in a box", &LargestInEditMode::fillInBox);
    report("across", &LargestInEditMode::across);
    report("short", &LargestInEditMode::shortLine);
    return 0;
}

// The peak memory on the picture in edit mode, and after the fill of its whole background,
// its undo and its redo.
int fillMemory(const std::string& picture) {
    LargestInEditMode on(picture == "page1200" ? gdi::bench::benchPage(1200)
                                               : gdi::bench::largestPage());
    const double before = peakMiB();
    on.fillWhole();
    on.undo();
    on.redo();
    const double history =
        double(on.shown.window->document().history().bytes()) / (1024.0 * 1024.0);
    std::printf("fill whole: before %.1f, after %.1f (history %.1f)\n", before, peakMiB(), history);
    return 0;
}

} // namespace
} // namespace tavo::bench

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    tavo::gdi::bench::takePagesArgument(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--memory") == 0) {
        return tavo::bench::memory();
    }
    if (argc > 2 && std::strcmp(argv[1], "--fill-memory") == 0) {
        return tavo::bench::fillMemory(argv[2]);
    }
    return tavo::bench::measure();
}
