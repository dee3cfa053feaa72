#pragma once

#include <QIcon>

class QWidget;

namespace tavo {

// The program icon at every size it is drawn for (16 to 256 px), so that the window manager,
// the task bar and the about window each take the one drawn for their size.
QIcon programIcon();

// Gives the window the program icon a moment after its first frame is out: reading the eight
// sizes and handing them over (which the window manager then reads too) take milliseconds that
// the first picture on the screen need not wait for. A window that is not on the screen when
// the event loop starts gets it then; one not exposed within a second gets it all the same.
void giveProgramIconAfterFirstFrame(QWidget& window);

// Gives the window the program icon now if it is still waiting for its first frame.
void giveProgramIconNow(QWidget& window);

} // namespace tavo
