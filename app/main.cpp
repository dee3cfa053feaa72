#include "platform/window/fonts.h"
#include "platform/window/menu_style.h"
#include "platform/window/termination_signals.h"
#include "ui/main/main_window.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TAVO"));
    tavo::window::installFontSubstitutions();
    QApplication::setStyle(new tavo::window::MenuCheckStyle);

    // Like the command line of the original platform, everything after the program's name
    // is one argument (a name with blanks needs no quotes).
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();

    tavo::MainWindow window;
    // A signal to end, or the loss of the display, takes the same way out as closing the window.
    tavo::window::onTerminationSignals(&window,
                                       [&window](int) { tavo::window::closeEverything(window); });
    const tavo::window::ExitGuard lostDisplay([&window] { window.endRunOnce(); });
    window.startUp(arguments.join(QLatin1Char(' ')));
    return QApplication::exec();
}
