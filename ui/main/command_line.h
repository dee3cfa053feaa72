#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tavo {

// What a path names, as far as choosing the file to open goes.
enum class PathKind { Missing, RegularFile, Other };
using PathLookup = std::function<PathKind(const std::string& path)>;
// The file system's answer (following links).
PathKind lookUpPath(const std::string& path);

// The BID file named on the command line: the argument without the blanks (spaces and tabs)
// around it, with ".BID" appended when it has no "." anywhere, folder names included.
// A name without a dot that is itself a regular file is taken as it stands when the name
// with ".BID" appended does not exist, so that a BID file without extension (as a file
// manager hands it over) opens.
std::string bidFileNameFromArgument(std::string_view argument,
                                    const PathLookup& lookUp = lookUpPath);

// Whether the command line names a file at all (anything but blanks).
bool namesAFile(std::string_view argument);

// The program's command line, split before the windowing system sees it. Everything after
// the program's name is one file name, the arguments joined by single blanks (a name with
// blanks needs no quotes), so nothing in it is ever taken as an option. Options, ours and
// the toolkit's (-platform, -style …), are taken only before a "--", which ends them; the
// file name is then what follows the "--". A command line that is just "--help" or
// "--version" asks for that, unless a file of that name exists.
struct CommandLine {
    enum class Request { Run, Help, Version };
    Request request = Request::Run;
    std::vector<std::string> toolkitOptions; // in order, for the toolkit to take
    std::string fileArgument;                // the bytes as given
};
CommandLine readCommandLine(const std::vector<std::string>& arguments,
                            const PathLookup& lookUp = lookUpPath);

// The texts of --help and --version.
std::string usageText();
std::string versionText();

} // namespace tavo
