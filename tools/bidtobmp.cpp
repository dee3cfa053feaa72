// bidtobmp: converts BID pictures into BMP files, byte for byte the program's own temporary
// picture layout.

#include "core/bid_convert.h"
#include "core/shared_values.h"
#include "core/texts.h"
#include "platform/posix/atomic_file.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kExitOk = 0;
constexpr int kExitUnreadable = 1;
constexpr int kExitNotBid = 2;

void printUsage(std::FILE* to) {
    std::fputs(
        "usage: bidtobmp [--back RRGGBB] [--fore RRGGBB] IN.bid [OUT.bmp|-]\n"
        "\n"
        "Converts a BID picture into a one-bit BMP file. Without OUT the BMP goes next to\n"
        "IN with its extension replaced by .bmp; '-' writes it to standard output.\n"
        "An existing OUT is replaced only once the new file is complete.\n"
        "\n"
        "  --back RRGGBB  background colour as hexadecimal red, green, blue (default ffffff)\n"
        "  --fore RRGGBB  foreground colour (default 000000)\n"
        "  --help         show this text\n"
        "\n"
        "Exit status: 0 converted, 2 not a BID file, 1 unreadable input or unwritable output.\n",
        to);
}

// "ff0000" is red; the palette keeps blue in the low byte.
std::optional<std::uint32_t> parseColour(std::string_view text) {
    if (text.size() != 6) {
        return std::nullopt;
    }
    std::uint32_t rgb = 0;
    for (char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        }
        if (digit < 0) {
            return std::nullopt;
        }
        rgb = rgb * 16 + std::uint32_t(digit);
    }
    return rgb; // 0xRRGGBB is blue + green * 256 + red * 65536 already
}

std::string defaultOutput(const std::string& input) {
    const auto slash = input.rfind('/');
    const auto dot = input.rfind('.');
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? input.substr(0, dot) : input) + ".bmp";
}

bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

int fail(int code, const char* message, const std::string& name) {
    std::fprintf(stderr, "bidtobmp: %s: %s\n", name.c_str(), message);
    return code;
}

struct Options {
    std::uint32_t back = 0x00FFFFFF;
    std::uint32_t fore = 0x00000000;
    std::string input;
    std::optional<std::string> output;
};

// Gives the exit code to stop with, or nothing to go on.
std::optional<int> parseArguments(int argc, char** argv, Options& options) {
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            printUsage(stdout);
            return kExitOk;
        }
        if ((arg == "--back" || arg == "--fore") && i + 1 < argc) {
            const auto colour = parseColour(argv[++i]);
            if (!colour) {
                std::fprintf(stderr, "bidtobmp: %s: not a colour RRGGBB\n", argv[i]);
                return kExitUnreadable;
            }
            (arg == "--back" ? options.back : options.fore) = *colour;
        } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
            printUsage(stderr);
            return kExitUnreadable;
        } else if (positional == 0) {
            options.input = arg;
            ++positional;
        } else if (positional == 1) {
            options.output = arg;
            ++positional;
        } else {
            printUsage(stderr);
            return kExitUnreadable;
        }
    }
    if (positional == 0) {
        printUsage(stderr);
        return kExitUnreadable;
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (const auto stop = parseArguments(argc, argv, options)) {
        return *stop;
    }
    tavo::BidCheck check = tavo::openBidFile(options.input);
    if (check.outcome == tavo::ConvertOutcome::NotBidFile) {
        return fail(kExitNotBid, tavo::texts::NotBidFile, options.input);
    }
    if (check.outcome != tavo::ConvertOutcome::Accepted) {
        return fail(kExitUnreadable, tavo::texts::FileNotFound, options.input);
    }
    const std::string output = options.output.value_or(defaultOutput(options.input));
    if (output == "-") {
        const bool written = tavo::writeBmp(check.bid, options.back, options.fore, STDOUT_FILENO);
        return written ? kExitOk : fail(kExitUnreadable, "cannot write standard output", "-");
    }
    if (sameFile(output, options.input)) {
        return fail(kExitUnreadable, "refusing to overwrite the input", output);
    }
    const bool written = tavo::writeFileAtomically(output, tavo::defaultFileMode(), [&](int fd) {
        return tavo::writeBmp(check.bid, options.back, options.fore, fd);
    });
    if (!written) {
        return fail(kExitUnreadable, "cannot write the BMP file", output);
    }
    return kExitOk;
}
