#include "bench/output/drawn_output.h"

#include "bench/support/shown_picture.h"
#include "core/output_file.h"
#include "platform/picture/bmp_write.h"
#include "platform/posix/unique_fd.h"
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

// The largest picture in edit mode with the line tool, a line across and a line down drawn.
struct DrawnLargest {
    ShownPicture shown{gdi::bench::largestPage(), QSize(800, 600)};
    WorkSurface* surface = nullptr;

    DrawnLargest() {
        shown.window->toggleEditMode();
        shown.window->chooseTool(*shown.window->menu().MNULINE);
        surface = shown.window->findChild<WorkSurface*>(QStringLiteral("BUFFERPIC"));
        const gdi::Pen pen{toScreen(surface->picture()->foreColour).value};
        const std::int32_t w = surface->picture()->bitmap.width;
        const std::int32_t h = surface->picture()->bitmap.height;
        shown.window->document().drawShape(gdi::Shape::Line, {0, h / 2}, {w - 1, h / 2}, pen);
        shown.window->document().drawShape(gdi::Shape::Line, {w * 3 / 4, 0}, {w * 3 / 4, h - 1},
                                           pen);
    }

    bool plainSave() {
        const std::string temporary = shown.window->values().tempPath();
        return saveOutputFile(shown.dir.file("PLAIN.BMP"), shown.window->values().BidFileName,
                              [&](int fd) { return copyFileInto(temporary, fd); }) ==
               SaveResult::Saved;
    }
    // What the LINE save runs once the chooser has given the name.
    bool lineSave() {
        const auto& picture = *surface->picture();
        const std::vector<std::uint32_t> colours{toScreen(picture.backColour).value,
                                                 toScreen(picture.foreColour).value};
        const gdi::RowSpans rows = shown.window->document().drawnPixels()->rows();
        return saveOutputFile(shown.dir.file("LINE.BMP"), shown.window->values().BidFileName,
                              [&](int fd) {
                                  return picture::writeRowsBmp(
                                      rows,
                                      [fd](const std::uint8_t* bytes, std::size_t size) {
                                          return writeFully(fd, bytes, size);
                                      },
                                      colours);
                              }) == SaveResult::Saved;
    }
    bool copy() {
        shown.window->copyCommand();
        return QGuiApplication::clipboard()->mimeData() != nullptr;
    }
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
    return double(usage.ru_maxrss) / 1024.0;
}

} // namespace

int measureDrawnOutputs() {
    DrawnLargest drawn;
    const std::map<std::string, std::function<bool()>> commands{
        {"plain", [&] { return drawn.plainSave(); }},
        {"line", [&] { return drawn.lineSave(); }},
        {"copy", [&] { return drawn.copy(); }},
        {"paste-bmp", [&] { return drawn.paste("image/bmp"); }},
        {"paste-png", [&] { return drawn.paste("image/png"); }},
    };
    std::string line;
    while (std::getline(std::cin, line)) {
        const auto command = commands.find(line);
        const auto start = std::chrono::steady_clock::now();
        if (command == commands.end() || !command->second()) {
            return 1;
        }
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        std::printf("%.3f\n", took.count());
        std::fflush(stdout);
    }
    return 0;
}

int drawnOutputMemory() {
    std::printf("start: %.1f\n", peakResidentMiB());
    DrawnLargest drawn;
    std::printf("drawn: %.1f\n", peakResidentMiB());
    const bool ok = drawn.lineSave();
    std::printf("line save: %.1f\n", peakResidentMiB());
    const bool pasted = drawn.paste("image/bmp") && drawn.paste("image/png");
    std::printf("copy and paste: %.1f\n", peakResidentMiB());
    return ok && pasted ? 0 : 1;
}

} // namespace tavo::bench
