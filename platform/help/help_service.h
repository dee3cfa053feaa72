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

// Passes a request to the help viewer, the one window of the run that shows the help file:
// Index shows the index topic, Context the topic of the help context number in data, Quit
// closes the viewer. The viewer is raised again when it is asked again. The result says
// whether the viewer took the request; callers may ignore it, since the viewer tells the user
// itself when the file cannot be found.
bool WinHelp(const QWidget* owner, const QString& helpFile, HelpCommand command,
             std::uint32_t data);

// The viewer's message when the help file cannot be read.
QString missingFileText(const QString& helpFile);

// The viewer while it exists; for tests.
HelpViewer* currentViewer();

// Sees every request as it is made; for tests. An empty function removes the observer.
void setHelpObserver(std::function<void(const HelpRequest&)> observer);

} // namespace tavo::help
