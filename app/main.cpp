#include "core/bid_convert.h"
#include "core/texts.h"
#include "platform/gdi/picture_memory.h"
#include "platform/posix/start_times.h"
#include "platform/window/font_preload.h"
#include "platform/window/fonts.h"
#include "platform/window/menu_style.h"
#include "platform/window/qt_texts.h"
#include "platform/window/termination_signals.h"
#include "platform/window/worker_threads.h"
#include "ui/main/command_line.h"
#include "ui/main/main_window.h"

#include <QApplication>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kUsageError = 64;

void print(std::FILE* stream, const std::string& text) {
    std::fputs(text.c_str(), stream);
}

} // namespace

int main(int argc, char* argv[]) {
    tavo::start_times::note("main");
    // The command line is read before the toolkit sees it: only the options before a "--"
    // reach Qt, and the file name keeps the bytes it was given, whatever their encoding.
    const tavo::CommandLine line =
        tavo::readCommandLine(std::vector<std::string>(argv, argv + argc));
    switch (line.request) {
    case tavo::CommandLine::Request::Help:
        print(stdout, tavo::usageText());
        return 0;
    case tavo::CommandLine::Request::Version:
        print(stdout, tavo::versionText());
        return 0;
    case tavo::CommandLine::Request::Run:
        break;
    }
    // Before any thread starts, the font preload's among them.
    if (!tavo::window::prepareWorkerThreads()) {
        print(stderr, std::string("tavo: ") + tavo::texts::OutOfMemory + "\n");
        return 1;
    }
    // The picture's memory is made while the toolkit starts; the window converts into it.
    if (tavo::namesAFile(line.fileArgument)) {
        tavo::preparePictureOf(tavo::bidFileNameFromArgument(line.fileArgument));
    }
    tavo::window::FontPreload fonts; // while the toolkit connects to the display
    std::vector<std::string> toolkitArguments{argc > 0 ? argv[0] : "tavo"};
    toolkitArguments.insert(toolkitArguments.end(), line.toolkitOptions.begin(),
                            line.toolkitOptions.end());
    std::vector<char*> toolkitArgv;
    for (std::string& argument : toolkitArguments) {
        toolkitArgv.push_back(argument.data());
    }
    toolkitArgv.push_back(nullptr);
    int toolkitArgc = int(toolkitArguments.size());

    // The menu bar stays in the window, where its height is part of the window's layout, also
    // on desktops that offer a global one (which the toolkit would otherwise ask over D-Bus).
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    QApplication application(toolkitArgc, toolkitArgv.data());
    tavo::start_times::note("application");
    if (toolkitArgc > 1) {
        print(stderr,
              "tavo: unknown option " + std::string(toolkitArgv[1]) + "\n\n" + tavo::usageText());
        return kUsageError;
    }
    QApplication::setApplicationName(QStringLiteral("TAVO"));
    tavo::window::installQtJapaneseTexts();
    tavo::window::installFontSubstitutions();
    fonts.wait();
    tavo::window::useGothicDialogFace();
    QApplication::setStyle(new tavo::window::MenuCheckStyle);

    tavo::start_times::note("fonts and style");
    int status = 0;
    {
        tavo::MainWindow window;
        // A signal to end, or the loss of the display, takes the same way out as closing the
        // window.
        tavo::window::onTerminationSignals(
            &window, [&window](int) { tavo::window::closeEverything(window); });
        const tavo::window::ExitGuard lostDisplay([&window] { window.endRunOnce(); });
        window.startUp(line.fileArgument);
        tavo::gdi::dropPreparedPictureMemory(); // when the file could not be converted
        status = QApplication::exec();
    }
    return tavo::window::leaveToolkit(status);
}
