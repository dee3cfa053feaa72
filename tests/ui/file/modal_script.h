#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>

namespace tavo::test {

// Answers the modal windows that a call opens, one step for each new modal window, in order.
// A step gets the window and acts on it (presses a button, types ...). Steps run from the event
// loop of whatever window is modal, so a step may itself open further modal windows. Whatever
// is still open when the time is up is rejected, so a test that goes wrong fails instead of
// hanging.
class ModalScript {
public:
    using Step = std::function<void(QWidget& modal)>;

    explicit ModalScript(std::deque<Step> steps) : m_steps(std::move(steps)) {
        m_poll.setInterval(5);
        QObject::connect(&m_poll, &QTimer::timeout, [this] { poll(); });
        m_poll.start();
        m_deadline.setSingleShot(true);
        QObject::connect(&m_deadline, &QTimer::timeout, [this] { giveUp(); });
        m_deadline.start(10000);
    }

    // Whether every step ran and nothing had to be closed by force.
    bool finished() const { return m_steps.empty() && !m_timedOut; }

private:
    void poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal == m_last || m_steps.empty()) {
            return;
        }
        m_last = modal;
        Step step = std::move(m_steps.front());
        m_steps.pop_front();
        QPointer<QWidget> target = modal;
        // Queued, so that this timer is free to answer windows the step opens.
        QTimer::singleShot(0, [this, step, target] {
            if (target) {
                step(*target);
            }
        });
    }

    void giveUp() {
        m_timedOut = true;
        for (int tries = 0; tries < 10 && QApplication::activeModalWidget(); ++tries) {
            QApplication::activeModalWidget()->close();
            QApplication::processEvents();
        }
    }

    std::deque<Step> m_steps;
    QTimer m_poll;
    QTimer m_deadline;
    QPointer<QWidget> m_last;
    bool m_timedOut = false;
};

} // namespace tavo::test
