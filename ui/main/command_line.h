#pragma once

#include <string>
#include <string_view>

namespace tavo {

// The BID file named on the command line: the argument without the blanks (spaces and tabs)
// around it, with ".BID" appended when it has no "." anywhere, folder names included.
std::string bidFileNameFromArgument(std::string_view argument);

// Whether the command line names a file at all (anything but blanks).
bool namesAFile(std::string_view argument);

} // namespace tavo
