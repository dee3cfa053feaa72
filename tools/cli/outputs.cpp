#include "tools/cli/outputs.h"

#include "tools/cli/command_line.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace tavo::cli {

namespace {

// Makes the folders the file path names, as mkdir -p does. The message for the one that
// cannot be made, or empty.
std::string makeFolders(const std::string& path) {
    for (auto slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        struct stat info {};
        if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
            return "cannot make the folder " + folder + reasonOf(errno);
        }
        if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            return "cannot make the folder " + folder + ": a file of that name is in the way";
        }
    }
    return {};
}

} // namespace

std::string defaultOutput(const std::string& input, const char* extension) {
    if (input == kStandardStream) {
        return input;
    }
    const auto slash = input.rfind('/');
    const auto dot = input.rfind('.');
    // A dot counts only after the last slash: "a.b/scan" becomes "a.b/scan.bmp", and "x.tar.bid"
    // becomes "x.tar.bmp".
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? input.substr(0, dot) : input) + extension;
}

std::optional<std::string> outputUnder(const std::string& folder, const std::string& input,
                                       const char* extension) {
    const auto start = input.find_first_not_of('/');
    const std::string relative = start == std::string::npos ? std::string() : input.substr(start);
    if (relative.empty() || ("/" + relative + "/").find("/../") != std::string::npos) {
        return std::nullopt;
    }
    const std::string base = folder.back() == '/' ? folder : folder + "/";
    return base + defaultOutput(relative, extension);
}

std::optional<std::string> outputFor(const std::string& input, const char* extension,
                                     const CommonOptions& options) {
    if (!options.outdir) {
        return defaultOutput(input, extension);
    }
    const auto output = outputUnder(*options.outdir, input, extension);
    if (!output) {
        fail(kExitUnreadable, input,
             "cannot be placed under --outdir: its name climbs out with ..");
        return std::nullopt;
    }
    return output;
}

OutputGuard::OutputGuard(const CommonOptions& options) : m_makeFolders(bool(options.outdir)) {
    for (const std::string& input : options.inputs) {
        const auto id = input == kStandardStream ? identityOf(STDIN_FILENO) : identityOf(input);
        if (id) {
            m_inputs.push_back(*id);
        }
    }
}

const char* OutputGuard::refusalFor(const std::string& output) const {
    switch (mayOverwrite(output, m_inputs)) {
    case Overwrite::KeptFile:
        return "refusing to overwrite an input";
    case Overwrite::BidFile:
        return "refusing to overwrite a BID file";
    case Overwrite::Allowed:
        break;
    }
    // Catches inputs whose default names meet: "a.bid" and "a.txt" both give "a.bmp", and the
    // second is refused.
    if (std::find(m_written.begin(), m_written.end(), output) != m_written.end()) {
        return "refusing to overwrite the output of an earlier input";
    }
    return nullptr;
}

int OutputGuard::write(const std::string& output, const char* what, const FileWriter& writer) {
    errno = 0;
    if (output == kStandardStream) {
        return writer(STDOUT_FILENO) ? kExitOk
                                     : fail(kExitUnreadable, "standard output",
                                            std::string("cannot write ") + what + reasonOf(errno));
    }
    if (const char* refusal = refusalFor(output)) {
        return fail(kExitUnreadable, output, refusal);
    }
    if (const std::string failure = m_makeFolders ? makeFolders(output) : std::string();
        !failure.empty()) {
        return fail(kExitUnreadable, output, failure);
    }
    errno = 0;
    if (!writeOutputFile(output, defaultFileMode(), writer)) {
        return fail(kExitUnreadable, output, std::string("cannot write ") + what + reasonOf(errno));
    }
    m_written.push_back(output);
    return kExitOk;
}

namespace {

// The file goes first, since the signal raised again under its default action ends the process.
// Dying by that signal lets the parent see the true cause.
extern "C" void removePartialAndDie(int signal) {
    removePartialFile();
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

} // namespace

void removePartialFileWhenKilled() {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGXFSZ}) {
        ::signal(signal, removePartialAndDie);
    }
}

} // namespace tavo::cli
