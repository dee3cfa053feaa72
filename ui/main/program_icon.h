#pragma once

#include <QIcon>

namespace tavo {

// The program icon at every size it is drawn for (16 to 256 px), so that the window manager,
// the task bar and the about window each take the one drawn for their size.
QIcon programIcon();

} // namespace tavo
