#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the command-line converters (bidtobmp, bidconvert) share: their exit statuses, the
// options they all take and the reading of the command line.
namespace tavo::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitUnreadable = 1; // an input unreadable or an output unwritable
inline constexpr int kExitNotBid = 2;     // an input that is not a BID file
inline constexpr int kExitUsage = 64;     // the command line itself is wrong

inline constexpr const char* kStandardStream = "-";

struct CommonOptions {
    std::uint32_t back = 0x00FFFFFF; // 0x00RRGGBB, as the BMP palette stores it
    std::uint32_t fore = 0x00000000;
    std::vector<std::string> inputs;   // "-" is standard input
    std::optional<std::string> output; // -o; "-" is standard output
    std::optional<std::string> outdir; // --outdir: the outputs under it, in their inputs' folders
};

// An option one tool takes besides the common ones. take gets the value (empty for an option
// without one) and gives the text of a usage error, or null when the value is taken.
struct ToolOption {
    std::string_view name;
    bool hasValue = false;
    std::function<const char*(std::string_view value)> take;
};

struct Tool {
    const char* name; // also the start of every message
    const char* usage;
    std::vector<ToolOption> options;
};

// The exit status of a run, from those of its inputs: kExitUnreadable when any input gave it,
// else kExitNotBid when any gave that, else kExitOk.
class RunStatus {
public:
    void add(int status) {
        m_unreadable |= status == kExitUnreadable;
        m_notBid |= status == kExitNotBid;
    }
    int value() const { return m_unreadable ? kExitUnreadable : m_notBid ? kExitNotBid : kExitOk; }

private:
    bool m_unreadable = false;
    bool m_notBid = false;
};

// Reads the command line as GNU programs do: "--to pdf" or "--to=pdf", "-o OUT" or "-oOUT",
// an option with a value at most once. Gives the exit status to stop with (after --help,
// --version or a usage error, whose text has then been printed), or nothing to go on with
// options filled in.
std::optional<int> parseArguments(int argc, char** argv, const Tool& tool, CommonOptions& options);

// Prints a usage error on one line, and where the usage is; gives kExitUsage.
int usageError(const Tool& tool, const char* what, std::string_view detail = {});

// Prints "tool: name: message" and gives code.
int fail(int code, const std::string& name, const std::string& message);

// How messages name an input: "-" is standard input.
std::string shownInput(const std::string& input);

// The system's reason for the failure errno tells of, as ": reason"; empty when it tells
// nothing.
std::string reasonOf(int error);

// "ff0000" is red: 0x00FF0000.
std::optional<std::uint32_t> parseColour(std::string_view text);

} // namespace tavo::cli
