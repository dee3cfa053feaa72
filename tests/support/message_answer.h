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
// It waits only for as long as the caller keeps what it returns: a box that never came is not
// answered in a later test.
[[nodiscard]] inline std::shared_ptr<SeenMessage>
answerNextMessage(QMessageBox::StandardButton answer = QMessageBox::Ok) {
    auto seen = std::make_shared<SeenMessage>();
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [watched = std::weak_ptr<SeenMessage>(seen), poll, answer] {
        const std::shared_ptr<SeenMessage> waiting = watched.lock();
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (waiting && !box) {
            QTimer::singleShot(5, *poll);
            return;
        }
        if (waiting) {
            waiting->shown = true;
            waiting->title = box->windowTitle();
            waiting->text = box->text();
            waiting->icon = box->icon();
            waiting->buttons = int(box->buttons().size());
            box->button(answer)->click();
        }
        *poll = nullptr;
    };
    QTimer::singleShot(0, *poll);
    return seen;
}

} // namespace tavo::test
