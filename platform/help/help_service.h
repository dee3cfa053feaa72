#pragma once

#include <QString>

#include <cstdint>
#include <functional>

class QWidget;

namespace tavo::help {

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

// Passes a request to the help viewer. The result says whether the viewer took it; callers
// may ignore it, since the viewer tells the user itself when the file cannot be found.
bool WinHelp(const QWidget* owner, const QString& helpFile, HelpCommand command,
             std::uint32_t data);

// Sees every request as it is made; for tests. An empty function removes the observer.
void setHelpObserver(std::function<void(const HelpRequest&)> observer);

} // namespace tavo::help
