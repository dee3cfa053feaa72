#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavo::bidtobmp {

inline constexpr int kExitOk = 0;
inline constexpr int kExitUnreadable = 1; // an input unreadable or an output unwritable
inline constexpr int kExitNotBid = 2;     // an input that is not a BID file
inline constexpr int kExitUsage = 64;     // the command line itself is wrong

inline constexpr const char* kStandardStream = "-";

struct Options {
    std::uint32_t back = 0x00FFFFFF; // palette order, as the BMP stores it
    std::uint32_t fore = 0x00000000;
    std::vector<std::string> inputs;   // "-" is standard input
    std::optional<std::string> output; // -o; "-" is standard output
};

// Reads the command line. Gives the exit status to stop with (after --help, --version or a
// usage error, whose text has then been printed), or nothing to go on with options filled in.
std::optional<int> parseArguments(int argc, char** argv, Options& options);

} // namespace tavo::bidtobmp
