// bidtobmp: converts BID pictures into BMP files, byte for byte the program's own temporary
// picture layout.

#include "core/bid_convert.h"
#include "core/overwrite_rule.h"
#include "core/texts.h"
#include "platform/posix/atomic_file.h"
#include "tools/bidtobmp_options.h"
#include "tools/standard_input.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace tavo::bidtobmp {

namespace {

int fail(int code, const std::string& name, const char* message) {
    std::fprintf(stderr, "bidtobmp: %s: %s\n", name.c_str(), message);
    return code;
}

std::string defaultOutput(const std::string& input) {
    const auto slash = input.rfind('/');
    const auto dot = input.rfind('.');
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? input.substr(0, dot) : input) + ".bmp";
}

class Converter {
public:
    explicit Converter(const Options& options) : m_options(options) {
        for (const std::string& input : options.inputs) {
            const auto id = input == kStandardStream ? identityOf(STDIN_FILENO) : identityOf(input);
            if (id) {
                m_inputs.push_back(*id);
            }
        }
    }

    // The exit status of one input.
    int convert(const std::string& input) {
        BidCheck check =
            input == kStandardStream ? checkBidFile(standardInputAsFile()) : openBidFile(input);
        if (check.outcome == ConvertOutcome::NotBidFile) {
            return fail(kExitNotBid, input, texts::NotBidFile);
        }
        if (check.outcome != ConvertOutcome::Accepted) {
            return fail(kExitUnreadable, input, texts::FileNotFound);
        }
        const std::string output = m_options.output.value_or(
            input == kStandardStream ? std::string(kStandardStream) : defaultOutput(input));
        if (output == kStandardStream) {
            return writeBmp(check.bid, m_options.back, m_options.fore, STDOUT_FILENO)
                       ? kExitOk
                       : fail(kExitUnreadable, output, "cannot write standard output");
        }
        if (const char* refusal = refusalFor(output)) {
            return fail(kExitUnreadable, output, refusal);
        }
        const bool written = writeOutputFile(output, defaultFileMode(), [&](int fd) {
            return writeBmp(check.bid, m_options.back, m_options.fore, fd);
        });
        if (!written) {
            return fail(kExitUnreadable, output, "cannot write the BMP file");
        }
        m_written.push_back(output);
        return kExitOk;
    }

private:
    // Why output must not be written, or null when it may.
    const char* refusalFor(const std::string& output) const {
        switch (mayOverwrite(output, m_inputs)) {
        case Overwrite::KeptFile:
            return "refusing to overwrite an input";
        case Overwrite::BidFile:
            return "refusing to overwrite a BID file";
        case Overwrite::Allowed:
            break;
        }
        if (std::find(m_written.begin(), m_written.end(), output) != m_written.end()) {
            return "refusing to overwrite the output of an earlier input";
        }
        return nullptr;
    }

    const Options& m_options;
    std::vector<FileIdentity> m_inputs;
    std::vector<std::string> m_written;
};

// An interrupted conversion leaves no half-written file beside its output.
extern "C" void removePartialAndDie(int signal) {
    removePartialFile();
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void removePartialFileWhenKilled() {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGXFSZ}) {
        ::signal(signal, removePartialAndDie);
    }
}

} // namespace

} // namespace tavo::bidtobmp

int main(int argc, char** argv) {
    using namespace tavo::bidtobmp;
    removePartialFileWhenKilled();
    Options options;
    if (const auto stop = parseArguments(argc, argv, options)) {
        return *stop;
    }
    Converter converter(options);
    bool unreadable = false;
    bool notBid = false;
    for (const std::string& input : options.inputs) {
        const int status = converter.convert(input);
        unreadable |= status == kExitUnreadable;
        notBid |= status == kExitNotBid;
    }
    return unreadable ? kExitUnreadable : notBid ? kExitNotBid : kExitOk;
}
