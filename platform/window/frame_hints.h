#pragma once

class QWidget;

namespace tavo::window {

// Gives a dialog a fixed dialog frame with a title only: no system menu, no close, minimize or
// maximize button. The window manager is told so by the window type (dialog) and by both the
// decoration and the function hints, so that it offers none of those actions by keyboard or
// menu either. A close the window manager asks for all the same is refused: the dialog then
// closes only through its own buttons and keys. Call before the dialog is first shown.
void useTitleOnlyFrame(QWidget& dialog);

} // namespace tavo::window
