/*
 * Pushes a wait cursor on Qt's override stack and pops it on destruction.
 */
#include "platform/window/busy_cursor.h"

#include <QApplication>
#include <QCursor>

namespace tavo::window {

BusyCursor::BusyCursor() {
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

BusyCursor::~BusyCursor() {
    QApplication::restoreOverrideCursor();
}

} // namespace tavo::window
