#pragma once

class QObject;

namespace tavo::window {

// The help context number of a window, element or menu item: the topic F1 asks for.
// Stored as a dynamic property so that any widget or action can carry one.
inline constexpr char kHelpContextProperty[] = "helpContextId";

void setHelpContext(QObject& object, int context);
// 0 when the object carries none.
int helpContext(const QObject& object);

} // namespace tavo::window
