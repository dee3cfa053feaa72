#include "platform/help/help_service.h"

#include <utility>

namespace tavo::help {
namespace {

std::function<void(const HelpRequest&)>& observer() {
    static std::function<void(const HelpRequest&)> instance;
    return instance;
}

} // namespace

bool WinHelp(const QWidget* owner, const QString& helpFile, HelpCommand command,
             std::uint32_t data) {
    if (observer()) {
        observer()(HelpRequest{owner, helpFile, command, data});
    }
    // There is no help window yet: a quit has nothing to close, and nothing else is shown.
    return command == HelpCommand::Quit;
}

void setHelpObserver(std::function<void(const HelpRequest&)> newObserver) {
    observer() = std::move(newObserver);
}

} // namespace tavo::help
