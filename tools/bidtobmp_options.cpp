/*
 * Reads the bidtobmp command line into an Options in a single pass from left to right, then checks
 * the inputs as a whole. Values are stored as they are met, so options may be partly filled when
 * an exit status is returned and should be used only when nothing is. Errors go through
 * usageError, which prints the reason and the usage text to standard error, while --help prints
 * the same text to standard output.
 */
#include "tools/bidtobmp_options.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace tavo::bidtobmp {

namespace {

void printUsage(std::FILE* to) {
    std::fputs(
        "usage: bidtobmp [--back RRGGBB] [--fore RRGGBB] [-o OUT.bmp|-] [--] IN.bid...\n"
        "\n"
        "Converts BID pictures into one-bit BMP files. Each BMP goes next to its input with\n"
        "the extension replaced by .bmp; '-' as an input reads standard input (and writes\n"
        "standard output unless -o is given). No input, and no existing BID file, is ever\n"
        "written over; an existing output is replaced only once the new file is complete.\n"
        "\n"
        "  -o OUT         write the one input's BMP to OUT ('-' for standard output)\n"
        "  --back RRGGBB  background colour as hexadecimal red, green, blue (default ffffff)\n"
        "  --fore RRGGBB  foreground colour (default 000000)\n"
        "  --             every argument after this one is an input, even one starting with -\n"
        "  --help         show this text\n"
        "  --version      show the version\n"
        "\n"
        "Examples:\n"
        "  bidtobmp *.bid                    a.bid b.bid -> a.bmp b.bmp\n"
        "  bidtobmp -o page.bmp scan.bid     one input to a chosen name\n"
        "  bidtobmp - < scan.bid > scan.bmp  a filter\n"
        "  bidtobmp --fore 0000ff -- -x.bid  blue on white, an input named -x.bid\n"
        "\n"
        "Exit status: 0 every input converted; 1 an input unreadable or an output unwritable;\n"
        "2 otherwise, when an input is not a BID file; 64 a wrong command line.\n",
        to);
}

// Returns the status so that a caller can print and stop in one statement.
int usageError(const char* what, std::string_view detail) {
    // The precision bounds the text, since a string_view need not end in a null character.
    std::fprintf(stderr, "bidtobmp: %s%.*s\n", what, int(detail.size()), detail.data());
    printUsage(stderr);
    return kExitUsage;
}

// "ff0000" is red; the palette keeps blue in the low byte, which 0xRRGGBB already does.
std::optional<std::uint32_t> parseColour(std::string_view text) {
    // Exactly six digits are taken, so "fff" and "#ffffff" are refused and rgb can't exceed
    // 0xFFFFFF.
    if (text.size() != 6) {
        return std::nullopt;
    }
    std::uint32_t rgb = 0;
    for (char c : text) {
        // Stays -1 for a character that is no hexadecimal digit, which tells it from a valid 0.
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
        // Each digit moves the earlier ones up by four bits: "0080ff" ends as 0x0080FF, which is
        // 33023.
        rgb = rgb * 16 + std::uint32_t(digit);
    }
    return rgb;
}

} // namespace

std::optional<int> parseArguments(int argc, char** argv, Options& options) {
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // A lone "-" is too short to be an option and so becomes an input, as does an empty
        // argument. After "--" even "--help" is an input.
        const bool isOption = !optionsEnded && arg.size() > 1 && arg[0] == '-';
        if (!isOption) {
            options.inputs.emplace_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            // Stops at once, so later arguments go unread: "--help --bogus" gives 0, but "--bogus
            // --help" gives 64.
            printUsage(stdout);
            return kExitOk;
        } else if (arg == "--version") {
            std::puts("bidtobmp (TAVO) Ver1.5b");
            return kExitOk;
        } else if (arg == "--back" || arg == "--fore" || arg == "-o") {
            if (i + 1 >= argc) {
                return usageError("missing value after ", arg);
            }
            // The next argument is the value whatever it looks like, which lets "-o -" name
            // standard output. The increment keeps the loop from reading it again as an input.
            const std::string_view value = argv[++i];
            if (arg == "-o") {
                // A second -o is an error, whereas a repeated --back or --fore replaces the
                // earlier colour.
                if (options.output) {
                    return usageError("-o given twice", "");
                }
                options.output = std::string(value);
                continue;
            }
            const auto colour = parseColour(value);
            if (!colour) {
                return usageError("not a colour RRGGBB: ", value);
            }
            (arg == "--back" ? options.back : options.fore) = *colour;
        } else {
            return usageError("unknown option ", arg);
        }
    }
    if (options.inputs.empty()) {
        return usageError("no input given", "");
    }
    // Checked after the loop because -o may stand before or after the inputs it is counted
    // against.
    if (options.output && options.inputs.size() != 1) {
        return usageError("-o takes exactly one input", "");
    }
    // Standard input is used up by its first reader, so a second "-" would have nothing of its own
    // to read.
    if (std::count(options.inputs.begin(), options.inputs.end(), kStandardStream) > 1) {
        return usageError("standard input can be read only once", "");
    }
    return std::nullopt;
}

} // namespace tavo::bidtobmp
