#pragma once

#include "core/overwrite_rule.h"
#include "platform/posix/atomic_file.h"

#include <optional>
#include <string>
#include <vector>

namespace tavo::cli {

struct CommonOptions;

// The output an input gets without -o: its name with the extension replaced (extension
// includes the dot: ".bmp"); "-" (standard input) goes to "-" (standard output).
std::string defaultOutput(const std::string& input, const char* extension);

// The output an input gets under --outdir: its own name, folders included, with the
// extension replaced, under the folder ("/" at the start of an absolute name left out).
// Nothing for a name that climbs out of its folders with "..".
std::optional<std::string> outputUnder(const std::string& folder, const std::string& input,
                                       const char* extension);

// The output an input gets from the options without -o: beside it or under --outdir.
// Nothing when there is none: the message naming the input has then been printed.
std::optional<std::string> outputFor(const std::string& input, const char* extension,
                                     const CommonOptions& options);

// The rules for a run's outputs: no input, no output of an earlier input of the same run and
// no existing BID file is ever written over. With --outdir, the folders of each output are
// made as it is written.
class OutputGuard {
public:
    explicit OutputGuard(const CommonOptions& options);

    // Why output must not be written, or null when it may.
    const char* refusalFor(const std::string& output) const;

    // Writes output ("-" is standard output) through writer, unless the rules refuse it;
    // an existing file is replaced only once writer has succeeded. On a failure the message
    // naming the output has been printed ("cannot write " + what, and the system's reason)
    // and kExitUnreadable given.
    int write(const std::string& output, const char* what, const FileWriter& writer);

private:
    std::vector<FileIdentity> m_inputs;
    std::vector<std::string> m_written;
    bool m_makeFolders = false;
};

// An interrupted conversion leaves no half-written file beside its output: SIGINT, SIGTERM,
// SIGHUP and SIGXFSZ remove it before they end the program.
void removePartialFileWhenKilled();

} // namespace tavo::cli
