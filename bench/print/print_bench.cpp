// Printing and fitting the window on large pictures, measured in the program itself on the
// display it is given (a real X server for the figures that count):
//   print_bench --pages=DIR print page1200|largest
//     prints the picture to a PDF file through the print command; says the picture's pixels,
//     the peak resident memory of the whole run and the peak during the print alone (the
//     process's peak is reset just before it), in KiB, and the print's seconds
//   print_bench --pages=DIR fit page1200|largest
//     fits the window to the picture five times, from another size each time; says each
//     time in milliseconds and the peak resident growth during them in KiB
#include "bench/gdi/document_page.h"
#include "bench/support/shown_picture.h"

#include <QApplication>
#include <QPrinter>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace tavo {
namespace {

using bench::confirmSoon;
using bench::ShownPicture;
using Clock = std::chrono::steady_clock;

// A field of /proc/self/status in KiB (VmHWM, the peak resident size, or VmRSS).
long statusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0) {
            return std::stol(line.substr(key.size()));
        }
    }
    return -1;
}

// From here on VmHWM is the peak since now.
void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

std::unique_ptr<ShownPicture> show(const std::string& name) {
    // The bench's own copy of the picture is let go before anything is measured.
    const gdi::MonoBitmap page =
        name == "largest" ? gdi::bench::largestPage() : gdi::bench::benchPage(1200);
    return std::make_unique<ShownPicture>(page, QSize(800, 600));
}

double pixelsOf(const ShownPicture& shown) {
    const SharedValues& values = shown.window->values();
    return double(values.PictureWidth) * double(values.PictureHeight);
}

int printOnce(const std::string& name) {
    std::unique_ptr<ShownPicture> shown = show(name);
    const std::string pdf = shown->dir.file("page.pdf");
    shown->window->setPrinterSource([pdf] {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(pdf));
        return printer;
    });
    const long wholeRunBefore = statusKiB("VmHWM");
    resetPeak();
    confirmSoon();
    const Clock::time_point start = Clock::now();
    shown->window->printCommand();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const long printing = statusKiB("VmHWM");
    std::printf("pixels %.0f run_peak_kib %ld print_peak_kib %ld seconds %.2f\n", pixelsOf(*shown),
                std::max(wholeRunBefore, printing), printing, seconds);
    return 0;
}

int fitFiveTimes(const std::string& name) {
    std::unique_ptr<ShownPicture> shown = show(name);
    shown->window->show();
    QApplication::processEvents();
    const long before = statusKiB("VmRSS");
    resetPeak();
    std::printf("fit_ms");
    for (int round = 0; round < 5; ++round) {
        shown->resizeClient(700 + 20 * round, 500);
        const Clock::time_point start = Clock::now();
        shown->window->fitWindowToPicture();
        QApplication::processEvents();
        std::printf(" %.2f",
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::printf("\ngrowth_kib %ld\n", statusKiB("VmHWM") - before);
    return 0;
}

} // namespace
} // namespace tavo

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    tavo::gdi::bench::takePagesArgument(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "print") == 0) {
        return tavo::printOnce(argv[2]);
    }
    if (argc == 3 && std::strcmp(argv[1], "fit") == 0) {
        return tavo::fitFiveTimes(argv[2]);
    }
    std::fprintf(stderr, "usage: print_bench --pages=DIR print|fit page1200|largest\n");
    return 64;
}
