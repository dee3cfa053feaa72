// The colour command MNUCOLOR: the colour window over the main window, which reloads the
// temporary picture when its colours change.
#include "ui/main/main_window.h"

#include "ui/colour/colour_window.h"
#include "ui/guard/memory_guard.h"

#include <QAction>

namespace tavo {

void MainWindow::connectColourCommand() {
    connect(m_menu.MNUCOLOR, &QAction::triggered, this, guarded(this, [this] {
                // A picture too large for the memory left is the guard's message alone.
                showColourWindow(this, m_values, ColourWindowHooks{[this] {
                                     bool loaded = false;
                                     const bool ran =
                                         runGuarded(this, [&] { loaded = loadTemporaryPicture(); });
                                     return !ran || loaded;
                                 }});
            }));
}

} // namespace tavo
