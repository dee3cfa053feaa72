#pragma once

#include <functional>
#include <string>

class QObject;
class QWidget;

namespace tavo::window {

// Makes SIGTERM, SIGHUP and SIGINT end the program through its event loop instead of on the
// spot: onSignal runs from the event loop, with the signal's number, when one arrives, so the
// program can take its normal way out (the temporary picture deleted, the placement stored).
// context owns the watcher. Install once, after the application object exists.
// Should the program still run kForcedEndSeconds after the first signal (its main thread held
// in a wait that never ends), it ends on the spot with status 0, after removing the file named
// by removeOnForcedEnd and the new file a save was filling.
void onTerminationSignals(QObject* context, std::function<void(int signal)> onSignal);
constexpr unsigned kForcedEndSeconds = 3;

// The file an end on the spot removes (the temporary picture); empty for none.
void removeOnForcedEnd(const std::string& path);

// Closes whatever modal window is open (as its cancel would) and then the window itself, and
// leaves every running event loop, also the main one if it has not started yet: the way out
// for a signal.
void closeEverything(QWidget& topLevel);

// The status for main() to return once the program's own way out is done (the main window
// gone). Under Wayland the process ends here instead: Qt 6.4's Wayland client can hang or abort
// while it takes its connection down (its event thread left waiting in wl_display_read_events
// for a read the main thread never finishes), and nothing of that connection outlives the
// process anyway. Under X the toolkit's teardown runs, which hands the clipboard on.
int leaveToolkit(int status);

// Runs atExit if the process is ended by exit() while the guard lives. Qt's X11 support ends
// the process that way when it loses the display, without closing any window: this is the
// program's chance to take its normal way out all the same. One guard at a time.
class ExitGuard {
public:
    explicit ExitGuard(std::function<void()> atExit);
    ~ExitGuard();
    ExitGuard(const ExitGuard&) = delete;
    ExitGuard& operator=(const ExitGuard&) = delete;
};

} // namespace tavo::window
