#pragma once

#include <QString>

class QWidget;

namespace tavo::window {

enum class MessageIcon { None, Exclamation };

// A modal message with an OK button only; the caller gives the caption.
void showMessage(QWidget* parent, const QString& text, const QString& title,
                 MessageIcon icon = MessageIcon::None);

// A modal question with OK and Cancel; true for OK. Closing the box counts as Cancel.
bool askOkCancel(QWidget* parent, const QString& text, const QString& title,
                 MessageIcon icon = MessageIcon::None);

} // namespace tavo::window
