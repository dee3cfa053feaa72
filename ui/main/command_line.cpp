#include "ui/main/command_line.h"

namespace tavo {
namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

} // namespace

std::string bidFileNameFromArgument(std::string_view argument) {
    std::string name(trimmed(argument));
    if (name.find('.') == std::string::npos) {
        name += ".BID";
    }
    return name;
}

bool namesAFile(std::string_view argument) {
    return !trimmed(argument).empty();
}

} // namespace tavo
