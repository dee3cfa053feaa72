/*
 * Works out from the arguments whether to run, print help or print the version, which file is
 * named and which options go to the toolkit. readCommandLine() splits the arguments and keeps the
 * file name as given; bidFileNameFromArgument() trims it and decides about the extension, also
 * when readCommandLine() checks whether "--help" is a file. Both ask the disk through the lookUp
 * function passed in, so the rules can run against another lookup.
 */
#include "ui/main/command_line.h"

#include <algorithm>

#include <sys/stat.h>

namespace tavo {
namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kBidExtension = ".BID";

// The result is a view into text, so it lasts no longer than the characters text refers to.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

std::string joined(std::vector<std::string>::const_iterator first,
                   std::vector<std::string>::const_iterator last) {
    std::string text;
    for (auto it = first; it != last; ++it) {
        if (it != first) {
            text += ' ';
        }
        text += *it;
    }
    return text;
}

} // namespace

PathKind lookUpPath(const std::string& path) {
    struct stat info {};
    // Any failure counts as Missing, also a folder on the way that may not be searched.
    if (::stat(path.c_str(), &info) != 0) {
        return PathKind::Missing;
    }
    return S_ISREG(info.st_mode) ? PathKind::RegularFile : PathKind::Other;
}

std::string bidFileNameFromArgument(std::string_view argument, const PathLookup& lookUp) {
    std::string name(trimmed(argument));
    if (name.empty() || name.find('.') != std::string::npos) {
        return name;
    }
    std::string withExtension = name + std::string(kBidExtension);
    // The name with the extension wins when both exist. A folder named CAT without a CAT.BID still
    // gives CAT.BID, as only a regular file is taken without extension.
    if (lookUp(withExtension) == PathKind::Missing && lookUp(name) == PathKind::RegularFile) {
        return name;
    }
    return withExtension;
}

bool namesAFile(std::string_view argument) {
    return !trimmed(argument).empty();
}

CommandLine readCommandLine(const std::vector<std::string>& arguments, const PathLookup& lookUp) {
    CommandLine line;
    // Without even a program name, begin() + 1 would run past the end.
    if (arguments.empty()) {
        return line;
    }
    const auto first = arguments.begin() + 1;
    // Only the first "--" separates; a later one belongs to the file name, so "-- a -- b" gives "a
    // -- b".
    auto end = std::find(first, arguments.end(), "--");
    if (end == arguments.end()) {
        line.fileArgument = joined(first, arguments.end());
        const std::string_view request = trimmed(line.fileArgument);
        // request is a view into line.fileArgument, which must stay unchanged until the tests are
        // done. An existing "--help.BID", or a regular file "--help", makes the argument a file
        // name.
        if ((request == "--help" || request == "--version") &&
            lookUp(bidFileNameFromArgument(request, lookUp)) == PathKind::Missing) {
            line.request =
                request == "--help" ? CommandLine::Request::Help : CommandLine::Request::Version;
        }
        return line;
    }
    line.fileArgument = joined(end + 1, arguments.end());
    // With both "--help" and "--version" before the "--", the later one wins. An option's value,
    // such as the ":1" after "-display", is passed on as an entry of its own.
    for (auto it = first; it != end; ++it) {
        if (*it == "--help") {
            line.request = CommandLine::Request::Help;
        } else if (*it == "--version") {
            line.request = CommandLine::Request::Version;
        } else {
            line.toolkitOptions.push_back(*it);
        }
    }
    return line;
}

std::string usageText() {
    return "Usage: tavo [BID-FILE]\n"
           "       tavo [OPTION...] -- [BID-FILE]\n"
           "Shows a BID picture and lets you touch it up; without a file the file chooser "
           "opens.\n"
           "\n"
           "Everything after the program's name is one file name, blanks included, so a name\n"
           "never needs quotes and is never taken as an option. \".BID\" is added to a name\n"
           "without a dot, unless only the name as given exists.\n"
           "Options are taken only before \"--\":\n"
           "  --help       show this help and exit\n"
           "  --version    show the version and exit\n"
           "  -platform NAME, -style NAME, -display X-DISPLAY and the other Qt options\n"
           "\n"
           "Examples:\n"
           "  tavo CAT                   opens CAT.BID (or CAT when only that exists)\n"
           "  tavo -- -dash.bid          opens the file \"-dash.bid\"\n"
           "  tavo -display :1 -- CAT    opens CAT.BID on the X display :1\n";
}

std::string versionText() {
    return "TAVO Ver1.5b\n";
}

} // namespace tavo
