// The drawing history and the folder keys, measured one command a line: the process reads a
// command from standard input and answers with its milliseconds.
//   history_bench --pages=DIR --measure   commands: undo-across, undo-short, fill-box,
//                                          undo-fill, space
//   history_bench --pages=DIR --memory    the resident memory around an undo of each line and
//                                          of a fill in a box
// undo-across draws a line across the largest picture (a row of 391 tiles) as one command of
// edit mode and times Ctrl+Z through the window, the repaint included; undo-short the same for
// a line of 1000 pixels. fill-box draws a box of 600 x 500 pixels in view and times the flood
// fill inside it, the repaint included; undo-fill times Ctrl+Z after that fill. space times Space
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

// The largest picture in edit mode with the line tool.
struct LargestInEditMode {
    ShownPicture shown{gdi::bench::largestPage(), QSize(800, 600)};
    WorkSurface* surface = shown.window->findChild<WorkSurface*>(QStringLiteral("BUFFERPIC"));

    LargestInEditMode() {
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
    void across() { drawLine({0, 5000}, {gdi::bench::kLargestWidth - 1, 5003}); }
    void shortLine() { drawLine({200, 100}, {1000, 700}); }
    // Ctrl+Z through the window's keys, until the tiles put back are painted.
    double undo() {
        const auto start = Clock::now();
        pressKey(*shown.window, Qt::Key_Z, Qt::ControlModifier);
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
    std::unique_ptr<FolderOfPages> pages;
    const auto inEditMode = [&]() -> LargestInEditMode& {
        if (!largest) {
            largest = std::make_unique<LargestInEditMode>();
        }
        return *largest;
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
        {"space",
         [&] {
             if (!pages) {
                 // Its window would hide the screen that the peer's picture is watched on.
                 largest.reset();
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

} // namespace
} // namespace tavo::bench

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    tavo::gdi::bench::takePagesArgument(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--memory") == 0) {
        return tavo::bench::memory();
    }
    return tavo::bench::measure();
}
