#pragma once

#include "core/overwrite_rule.h"
#include "platform/posix/atomic_file.h"

#include <string>
#include <vector>

namespace tavo::cli {

// The output an input gets without -o: its name with the extension replaced (extension
// includes the dot: ".bmp"); "-" (standard input) goes to "-" (standard output).
std::string defaultOutput(const std::string& input, const char* extension);

// The rules for a run's outputs: no input, no output of an earlier input of the same run and
// no existing BID file is ever written over.
class OutputGuard {
public:
    explicit OutputGuard(const std::vector<std::string>& inputs);

    // Why output must not be written, or null when it may.
    const char* refusalFor(const std::string& output) const;

    // Writes output ("-" is standard output) through writer, unless the rules refuse it;
    // an existing file is replaced only once writer has succeeded. On a failure the message
    // naming the output has been printed ("cannot write " + what) and kExitUnreadable given.
    int write(const std::string& output, const char* what, const FileWriter& writer);

private:
    std::vector<FileIdentity> m_inputs;
    std::vector<std::string> m_written;
};

// An interrupted conversion leaves no half-written file beside its output: SIGINT, SIGTERM,
// SIGHUP and SIGXFSZ remove it before they end the program.
void removePartialFileWhenKilled();

} // namespace tavo::cli
