/*
 * Builds each box on the stack and blocks in exec(), a nested event loop, until the user answers.
 */
#include "platform/window/message_box.h"

#include <QMessageBox>

namespace tavo::window {

namespace {
QMessageBox::Icon qtIcon(MessageIcon icon) {
    return icon == MessageIcon::Exclamation ? QMessageBox::Warning : QMessageBox::NoIcon;
}
} // namespace

void showMessage(QWidget* parent, const QString& text, const QString& title, MessageIcon icon) {
    QMessageBox box(qtIcon(icon), title, text, QMessageBox::Ok, parent);
    box.exec();
}

bool askOkCancel(QWidget* parent, const QString& text, const QString& title, MessageIcon icon) {
    QMessageBox box(qtIcon(icon), title, text, QMessageBox::Ok | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Ok);
    // Escape and the title bar's close button both answer Cancel, so only a real OK returns true.
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

} // namespace tavo::window
