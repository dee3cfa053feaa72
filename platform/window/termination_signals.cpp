/*
 * Turns termination signals into ordinary calls in the event loop, with an alarm as the fallback.
 * The handler writes the signal's number into a pipe; a socket notifier reads it back in the loop
 * and runs the callback there. The first signal also starts the alarm, whose handler removes
 * leftover files and ends the process if the program is still running by then. Handlers and
 * ordinary code meet only in the globals at the top.
 */
#include "platform/window/termination_signals.h"

#include "platform/posix/atomic_file.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace tavo::window {

namespace {

// -1 marks the pipe as not yet created; a later onTerminationSignals call reuses an existing one.
int g_signalPipe[2] = {-1, -1};
// A plain buffer, since the handler that reads it must not allocate.
char g_forcedRemoval[PATH_MAX + 1];
volatile std::sig_atomic_t g_forcedRemovalSet = 0;
volatile std::sig_atomic_t g_endAsked = 0;

// Only passes the number on and sets the deadline: everything else happens in the event loop.
extern "C" void forwardSignal(int signal) {
    // write() may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t ignored = ::write(g_signalPipe[1], &byte, 1);
    // Later signals leave the alarm alone, as restarting it would push the deadline back.
    if (!g_endAsked) {
        g_endAsked = 1;
        ::alarm(kForcedEndSeconds);
    }
    errno = saved;
}

// The event loop did not take the way out in time: only async-signal-safe calls from here.
extern "C" void endOnTheSpot(int) {
    if (g_forcedRemovalSet) {
        ::unlink(g_forcedRemoval);
    }
    removePartialFile();
    ::_exit(0);
}

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

} // namespace

void onTerminationSignals(QObject* context, std::function<void(int signal)> onSignal) {
    // With O_NONBLOCK a full pipe cannot block the handler, and the reading loop below ends once
    // the pipe is empty.
    if (g_signalPipe[0] < 0 && ::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context,
                     [onSignal = std::move(onSignal)] {
                         unsigned char byte = 0;
                         // Several signals may be waiting behind one activation.
                         while (::read(g_signalPipe[0], &byte, 1) == 1) {
                             onSignal(byte);
                         }
                     });
    struct sigaction action {};
    action.sa_handler = forwardSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kSignals) {
        ::sigaction(signal, &action, nullptr);
    }
    action.sa_handler = endOnTheSpot;
    ::sigaction(SIGALRM, &action, nullptr);
}

void removeOnForcedEnd(const std::string& path) {
    // Cleared before the copy, so that an alarm arriving in the middle of it does not unlink a
    // half-written path.
    g_forcedRemovalSet = 0;
    if (!path.empty() && path.size() <= PATH_MAX) {
        std::memcpy(g_forcedRemoval, path.c_str(), path.size() + 1);
        g_forcedRemovalSet = 1;
    }
}

void closeEverything(QWidget& topLevel) {
    // A modal window may open another (a message over the chooser): close them innermost first.
    for (int guard = 0; guard < 16; ++guard) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == &topLevel) {
            break;
        }
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        } else {
            modal->close();
        }
        // A window may stay open after reject() or close(); hiding it lets the next pass reach the
        // one beneath.
        if (QApplication::activeModalWidget() == modal) {
            modal->hide();
        }
    }
    topLevel.close();
    QCoreApplication::exit(0);
    // A signal during start-up comes before the main loop runs, which exit() cannot reach.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

int leaveToolkit(int status) {
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        // _Exit() skips the exit handlers and need not flush stdio, so buffered output is written
        // first.
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}

namespace {

std::function<void()>& exitAction() {
    static std::function<void()> action;
    return action;
}

extern "C" void runExitAction() {
    if (auto action = std::exchange(exitAction(), nullptr)) {
        action();
    }
}

} // namespace

ExitGuard::ExitGuard(std::function<void()> atExit) {
    static const bool registered = std::atexit(runExitAction) == 0;
    if (registered) {
        exitAction() = std::move(atExit);
    }
}

ExitGuard::~ExitGuard() {
    exitAction() = nullptr;
}

} // namespace tavo::window
