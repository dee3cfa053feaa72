#pragma once

#include <QString>

#include <cstdint>
#include <functional>

class QWidget;

namespace tavo::help {

class HelpViewer;

// The requests the program makes of the help viewer.
enum class HelpCommand : std::uint32_t {
    Context = 1, // show the topic of a help context number
    Quit = 2,    // the program no longer needs the help file
    Index = 3,   // show the index topic
};

struct HelpRequest {
    const QWidget* owner = nullptr;
    QString helpFile;
    HelpCommand command = HelpCommand::Index;
    std::uint32_t data = 0;
};

// The texts the viewer shows, which the program gives before its first request.
struct HelpTexts {
    QString title; // the viewer's caption and that of its message; "TITLE - TOPIC" on a topic
    QString back;  // the tool bar's buttons
    QString forward;
    QString index;
    QString missingFile; // the message for a help file that cannot be read: %1 is its name
    // What a screen reader calls the tool bar, the text and its vertical and horizontal bar.
    QString toolBar;
    QString body;
    QString verticalBar;
    QString horizontalBar;
};
void setHelpTexts(HelpTexts texts);
const HelpTexts& helpTexts();

// Passes a request to the help viewer, the one window of the run that shows the help file:
// Index shows the index topic, Context the topic of the help context number in data, Quit
// closes the viewer. The viewer is raised again when it is asked again. The result says
// whether the viewer took the request; callers may ignore it, since the viewer tells the user
// itself when the file cannot be found.
bool WinHelp(const QWidget* owner, const QString& helpFile, HelpCommand command,
             std::uint32_t data);

// The viewer while it exists; for tests.
HelpViewer* currentViewer();

// Sees every request as it is made; for tests. An empty function removes the observer.
void setHelpObserver(std::function<void(const HelpRequest&)> observer);

} // namespace tavo::help
