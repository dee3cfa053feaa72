#pragma once

#include <QString>

class QWidget;

namespace tavo::window {

// The program's caption for messages that have no title of their own.
QString programTitle();

enum class MessageIcon { None, Exclamation };

// A modal message with an OK button only.
void showMessage(QWidget* parent, const QString& text, MessageIcon icon = MessageIcon::None,
                 const QString& title = programTitle());

// A modal question with OK and Cancel; true for OK. Closing the box counts as Cancel.
bool askOkCancel(QWidget* parent, const QString& text, const QString& title = programTitle(),
                 MessageIcon icon = MessageIcon::None);

} // namespace tavo::window
