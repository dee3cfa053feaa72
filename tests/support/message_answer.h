#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

namespace tavo::test {

// What a message box said, read while it was open.
struct SeenMessage {
    bool shown = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
};

// Answers the next modal message box with the button once it is open, noting what it showed.
inline std::shared_ptr<SeenMessage>
answerNextMessage(QMessageBox::StandardButton answer = QMessageBox::Ok) {
    auto seen = std::make_shared<SeenMessage>();
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [seen, poll, answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            QTimer::singleShot(5, *poll);
            return;
        }
        seen->shown = true;
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->icon = box->icon();
        seen->buttons = int(box->buttons().size());
        box->button(answer)->click();
        *poll = nullptr;
    };
    QTimer::singleShot(0, *poll);
    return seen;
}

} // namespace tavo::test
