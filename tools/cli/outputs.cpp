/*
 * Chooses the output names of a run, refuses those that would destroy something, and removes a
 * partial file when a signal ends the program. OutputGuard holds the identities of all inputs from
 * the start and gathers the name of each file it writes, so one guard has to serve the whole run.
 */
#include "tools/cli/outputs.h"

#include "tools/cli/command_line.h"

#include <algorithm>
#include <csignal>
#include <unistd.h>

namespace tavo::cli {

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

OutputGuard::OutputGuard(const std::vector<std::string>& inputs) {
    for (const std::string& input : inputs) {
        const auto id = input == kStandardStream ? identityOf(STDIN_FILENO) : identityOf(input);
        // An input with no identity to be had is left out; reporting it is up to whoever opens it.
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
    const std::string failure = std::string("cannot write ") + what;
    // Standard output goes round the overwrite rules and is not recorded, so several inputs may
    // write to it.
    if (output == kStandardStream) {
        return writer(STDOUT_FILENO)
                   ? kExitOk
                   : fail(kExitUnreadable, output, "cannot write standard output");
    }
    if (const char* refusal = refusalFor(output)) {
        return fail(kExitUnreadable, output, refusal);
    }
    if (!writeOutputFile(output, defaultFileMode(), writer)) {
        return fail(kExitUnreadable, output, failure.c_str());
    }
    // Recorded only after success, so a failed write doesn't block a later input with the same
    // output name.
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
