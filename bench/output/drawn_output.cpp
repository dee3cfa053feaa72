/*
 * Times the save, copy and paste of drawings on a large picture, or prints the peak memory they
 * need. Both entry functions build a DrawnLargest, which opens a window, enters edit mode with the
 * line tool and draws during construction, so the drawing stays out of the timings. Its methods
 * then run one operation each and return whether it succeeded, which decides the exit status.
 */
#include "bench/output/drawn_output.h"

#include "bench/support/shown_picture.h"
#include "core/output_file.h"
#include "ui/main/work_surface.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>
#include <string>

namespace tavo::bench {

namespace {

// The largest picture in edit mode with the line tool and drawings: a few strokes (a line and
// a box, in a tenth of the rows), or lines across and down the whole picture (a drawn tile in
// every row, a whole row of them).
struct DrawnLargest {
    ShownPicture shown{gdi::bench::largestPage(), QSize(800, 600)};
    // Not owned: a child found inside the window that shown holds, so it is valid only as long as
    // that window.
    WorkSurface* surface = nullptr;

    explicit DrawnLargest(bool across) {
        shown.window->toggleEditMode();
        shown.window->chooseTool(*shown.window->menu().MNULINE);
        surface = shown.window->findChild<WorkSurface*>(QStringLiteral("BUFFERPIC"));
        const gdi::Pen pen{toScreen(surface->picture()->foreColour).value};
        const std::int32_t w = surface->picture()->bitmap.width;
        const std::int32_t h = surface->picture()->bitmap.height;
        // The full-length lines scale with the picture: at w = 1000 and h = 800 they run along y =
        // 400 from x = 0 to 999, and along x = 750 from y = 0 to 799. The strokes in the other
        // branch have fixed coordinates, reaching x = 52000 and y = 6500.
        if (across) {
            shown.window->document().drawShape(gdi::Shape::Line, {0, h / 2}, {w - 1, h / 2}, pen);
            shown.window->document().drawShape(gdi::Shape::Line, {w * 3 / 4, 0}, {w * 3 / 4, h - 1},
                                               pen);
        } else {
            shown.window->document().drawShape(gdi::Shape::Line, {1000, 1000}, {30000, 1400}, pen);
            shown.window->document().drawShape(gdi::Shape::Box, {50000, 6000}, {52000, 6500}, pen);
        }
    }

    bool plainSave() {
        const std::string temporary = shown.window->values().tempPath();
        return saveOutputFile(shown.dir.file("PLAIN.BMP"), shown.window->values().BidFileName,
                              [&](int fd) { return copyFileInto(temporary, fd); }) ==
               SaveResult::Saved;
    }
    // The LINE save once the chooser has given the name.
    bool lineSave() {
        return shown.window->saveSurface(shown.dir.file("LINE.BMP"), SaveSource::WorkSurface);
    }
    bool copy() {
        shown.window->copyCommand();
        return QGuiApplication::clipboard()->mimeData() != nullptr;
    }
    // The time of a paste command therefore includes the copy before it; an empty encoding counts
    // as failure.
    bool paste(const char* format) {
        // A fresh copy each time: the clipboard keeps the last encoding for the next paste.
        return copy() && !QGuiApplication::clipboard()
                              ->mimeData()
                              ->data(QString::fromLatin1(format))
                              .isEmpty();
    }
};

double peakResidentMiB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in KiB, so 524288 becomes 512.0 MiB.
    return double(usage.ru_maxrss) / 1024.0;
}

} // namespace

int measureDrawnOutputs() {
    DrawnLargest drawn(false);
    DrawnLargest across(true);
    const std::map<std::string, std::function<bool()>> commands{
        {"plain", [&] { return drawn.plainSave(); }},
        {"line", [&] { return drawn.lineSave(); }},
        {"line-across", [&] { return across.lineSave(); }},
        {"copy", [&] { return drawn.copy(); }},
        {"paste-bmp", [&] { return drawn.paste("image/bmp"); }},
        {"paste-png", [&] { return drawn.paste("image/png"); }},
    };
    std::string line;
    while (std::getline(std::cin, line)) {
        const auto command = commands.find(line);
        const auto start = std::chrono::steady_clock::now();
        // An unknown name, an empty line included, or a failed operation ends the run with status
        // 1 and prints no time for it.
        if (command == commands.end() || !command->second()) {
            return 1;
        }
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        std::printf("%.3f\n", took.count());
        // Stdout to a pipe is block-buffered, so a driver waiting for each answer would hang
        // without this.
        std::fflush(stdout);
    }
    return 0;
}

// The peak never falls during a process's life, so a step that needs less than an earlier one
// repeats the earlier figure.
int drawnOutputMemory() {
    std::printf("start: %.1f\n", peakResidentMiB());
    DrawnLargest drawn(true);
    std::printf("drawn: %.1f\n", peakResidentMiB());
    // Kept for the exit status, so the copy and paste are still measured when the save fails.
    const bool ok = drawn.lineSave();
    std::printf("line save: %.1f\n", peakResidentMiB());
    const bool pasted = drawn.paste("image/bmp") && drawn.paste("image/png");
    std::printf("copy and paste: %.1f\n", peakResidentMiB());
    return ok && pasted ? 0 : 1;
}

} // namespace tavo::bench
