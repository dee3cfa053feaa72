// The in-process side of bench/run: measures one operation a line, so that a driver can
// alternate our runs with those of a peer (another picture, another program) in one run.
//
// usage: bench_probe --pages=DIR            reads commands from standard input, one a line,
//                                           and prints the milliseconds each took
//        bench_probe --pages=DIR --memory PICTURE MODE
//                                           prints the peak resident KiB a mode needs
//                                           beyond the one-bit picture
//
// PICTURE is a name of bench/pictures (page300, page1200, largest): DIR/PICTURE.pbm holds its
// pixels, DIR/PICTURE.bid the file the window opens. Commands:
//   zoom PICTURE FACTOR         the whole picture's zoom as the main window computes it
//   paint PICTURE               painting a 1920 x 1080 view of the picture at its middle
//   window_zoom PICTURE FACTOR  the zoom command of the main window and the paint after it
//   window_edit PICTURE         entering edit mode and the paint after it
//   window_scroll PICTURE       scrolling the standard view by a screenful and the repaint
//   floodfill PICTURE           filling the picture's background from its top-left corner on a
//                               32-bit work surface, as a double-click in filled-box mode does
// MODE is one of standard, edit, zoom0.25, zoom0.33, zoom0.5, zoom0.67, zoom2.

#include "bench/gdi/document_page.h"
#include "platform/gdi/surface.h"
#include "platform/gdi/zoom.h"
#include "tests/support/temp_dir.h"
#include "ui/main/main_window.h"
#include "ui/main/picture_scroll_bar.h"
#include "ui/main/picture_widgets.h"

#include <QApplication>
#include <QImage>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace tavo::bench {
namespace {

// The client area of a maximised window on a 1920 x 1080 screen.
constexpr int kClientWidth = 1904;
constexpr int kClientHeight = 1001;

std::string pagesFolder;

const std::shared_ptr<const picture::MonoPicture>& pictureNamed(const std::string& name) {
    static std::map<std::string, std::shared_ptr<const picture::MonoPicture>> pictures;
    auto& picture = pictures[name];
    if (!picture) {
        auto made = std::make_shared<picture::MonoPicture>();
        made->bitmap = gdi::bench::readPbm(pagesFolder + "/" + name + ".pbm");
        if (made->bitmap.empty()) {
            std::fprintf(stderr, "bench_probe: cannot read %s/%s.pbm\n", pagesFolder.c_str(),
                         name.c_str());
            std::exit(1);
        }
        picture = std::move(made);
    }
    return picture;
}

// A main window maximised on a full HD screen, started up on a benchmark picture.
class PictureWindow {
public:
    explicit PictureWindow(const std::string& name) {
        ::setenv("TMP", m_dir.path().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", m_dir.path().c_str(), 1);
        window = std::make_unique<MainWindow>();
        window->show();
        window->startUp(QString::fromStdString(pagesFolder + "/" + name + ".bid"));
        const QSize extra = window->size() - window->centralWidget()->size();
        window->resize(QSize(kClientWidth, kClientHeight) + extra);
        QApplication::processEvents();
        target = QImage(window->centralWidget()->size(), QImage::Format_RGB32);
        paint();
    }
    void paint() { window->centralWidget()->render(&target); }
    PictureScrollBar* bar(const char* name) const {
        return window->findChild<PictureScrollBar*>(QString::fromLatin1(name));
    }

    test::TempDir m_dir;
    std::unique_ptr<MainWindow> window;
    QImage target;
};

// Widgets go before the application object does.
std::map<std::string, std::unique_ptr<PictureWindow>> windows;
std::map<std::string, std::unique_ptr<QWidget>> views;

PictureWindow& windowOn(const std::string& name) {
    auto& window = windows[name];
    if (!window)
        window = std::make_unique<PictureWindow>(name);
    return *window;
}

template <typename F> double millisecondsOf(F&& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

double paintView(const std::string& name) {
    auto& view = views[name];
    const auto& picture = pictureNamed(name);
    if (!view) {
        view = std::make_unique<QWidget>();
        view->resize(1920, 1080);
        auto* image = new MonoPictureWidget(view.get());
        image->setPicture(picture);
        image->move(-(picture->bitmap.width - 1920) / 2, -(picture->bitmap.height - 1080) / 2);
    }
    static QImage target(1920, 1080, QImage::Format_RGB32);
    return millisecondsOf([&] { view->render(&target); });
}

// The picture's background filled with the drawing colour, which is also the boundary colour;
// the surface is made afresh outside the time.
double floodFill(const std::string& name) {
    constexpr std::uint32_t kWhite = 0x00FFFFFFu;
    constexpr std::uint32_t kBlack = 0x00000000u;
    gdi::Surface surface = gdi::Surface::fromMono(pictureNamed(name)->bitmap, kWhite, kBlack);
    return millisecondsOf([&] {
        if (surface.floodFill({0, 0}, kBlack, kBlack).empty())
            std::abort();
    });
}

double runCommand(const std::string& line) {
    std::istringstream words(line);
    std::string command, name;
    float factor = 0;
    words >> command >> name >> factor;
    if (command == "zoom") {
        const gdi::MonoBitmap& bitmap = pictureNamed(name)->bitmap;
        return millisecondsOf([&] {
            const gdi::ZoomedBitmap zoomed =
                gdi::zoomPicture(bitmap, kClientWidth, kClientHeight, factor);
            if (zoomed.anyFore.bits.empty())
                std::abort();
        });
    }
    if (command == "paint")
        return paintView(name);
    if (command == "floodfill")
        return floodFill(name);
    PictureWindow& shown = windowOn(name);
    if (command == "window_zoom") {
        const double ms = millisecondsOf([&] {
            shown.window->ZoomPicture(factor);
            shown.paint();
        });
        shown.window->showStandardView();
        return ms;
    }
    if (command == "window_edit") {
        const double ms = millisecondsOf([&] {
            shown.window->toggleEditMode();
            shown.paint();
        });
        shown.window->toggleEditMode();
        shown.window->showStandardView();
        return ms;
    }
    if (command == "window_scroll") {
        PictureScrollBar* bar = shown.bar("VScroll1");
        const int next = bar->value() == 0 ? kClientHeight : 0;
        return millisecondsOf([&] {
            bar->setValue(next);
            shown.paint();
        });
    }
    std::fprintf(stderr, "bench_probe: unknown command: %s\n", line.c_str());
    std::exit(2);
}

std::size_t statusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0)
            return std::stoul(line.substr(key.size()));
    }
    return 0;
}

// Starts the peak resident size afresh from the present one.
void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

int measureMemory(const std::string& name, const std::string& mode) {
    resetPeak();
    const std::size_t before = statusKiB("VmRSS");
    PictureWindow shown(name);
    const std::size_t pictureKiB =
        shown.window->findChild<MonoPictureWidget*>("Image1")->picture()->bitmap.bits.size() >> 10;
    std::size_t growth = statusKiB("VmHWM") - before - pictureKiB;
    if (mode != "standard") {
        resetPeak();
        const std::size_t settled = statusKiB("VmRSS");
        if (mode == "edit")
            shown.window->toggleEditMode();
        else if (mode.rfind("zoom", 0) == 0)
            shown.window->ZoomPicture(std::stof(mode.substr(4)));
        else
            return 2;
        shown.paint();
        growth = statusKiB("VmHWM") - settled;
    }
    std::printf("%zu\n", growth);
    return 0;
}

} // namespace
} // namespace tavo::bench

int main(int argc, char** argv) {
    // Offscreen unless a platform is named: memory is measured on a real X server.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    std::string memoryPicture, memoryMode;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--pages=", 0) == 0)
            tavo::bench::pagesFolder = arg.substr(8);
        else if (arg == "--memory" && i + 2 < argc) {
            memoryPicture = argv[++i];
            memoryMode = argv[++i];
        }
    }
    if (!memoryPicture.empty())
        return tavo::bench::measureMemory(memoryPicture, memoryMode);
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.empty())
            continue;
        std::printf("%.4f\n", tavo::bench::runCommand(line));
        std::fflush(stdout);
    }
    tavo::bench::windows.clear();
    tavo::bench::views.clear();
    return 0;
}
