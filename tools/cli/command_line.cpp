/*
 * Reads a command line for any of the converters, mixing the common options with those a Tool
 * describes, and prints the messages they share. parseArguments comes first in a run, as it also
 * stores the tool's name that fail puts before its messages. Common values land in CommonOptions,
 * while a tool's own values are handed to its take callbacks during the pass, so these may already
 * have run when a later argument turns out wrong.
 */
#include "tools/cli/command_line.h"

#include <algorithm>

namespace tavo::cli {

namespace {

// Set by parseArguments and read by fail, which gets no Tool. Only the pointer is kept, so the
// name must outlive the run's messages.
const char* g_toolName = "";

} // namespace

// Takes the name from tool, not from g_toolName, so it also works before parseArguments has run.
int usageError(const Tool& tool, const char* what, std::string_view detail) {
    std::fprintf(stderr, "%s: %s%.*s\n", tool.name, what, int(detail.size()), detail.data());
    std::fputs(tool.usage, stderr);
    return kExitUsage;
}

int fail(int code, const std::string& name, const char* message) {
    std::fprintf(stderr, "%s: %s: %s\n", g_toolName, name.c_str(), message);
    return code;
}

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
        // Six digits fill 24 bits at most: "0000ff" ends as 255, which is blue.
        rgb = rgb * 16 + std::uint32_t(digit);
    }
    return rgb;
}

std::optional<int> parseArguments(int argc, char** argv, const Tool& tool, CommonOptions& options) {
    g_toolName = tool.name;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool isOption = !optionsEnded && arg.size() > 1 && arg[0] == '-';
        // Looked up for every argument, but used only once isOption holds, so an input that shares
        // an option's name after "--" stays an input.
        const auto own = std::find_if(tool.options.begin(), tool.options.end(),
                                      [&](const ToolOption& option) { return option.name == arg; });
        if (!isOption) {
            options.inputs.emplace_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(tool.usage, stdout);
            return kExitOk;
        } else if (arg == "--version") {
            std::printf("%s (TAVO) Ver1.5b\n", tool.name);
            // The value comes from the next argument, even one starting with "-".
            return kExitOk;
        } else if (arg == "--back" || arg == "--fore" || arg == "-o" ||
                   (own != tool.options.end() && own->hasValue)) {
            if (i + 1 >= argc) {
                return usageError(tool, "missing value after ", arg);
            }
            const std::string_view value = argv[++i];
            // A tool's own entry is tried before the common meaning, so a tool may take over
            // --back, --fore or -o. It can't take over "--", --help, -h or --version, which are
            // matched earlier.
            if (own != tool.options.end()) {
                if (const char* error = own->take(value)) {
                    return usageError(tool, error, value);
                }
            } else if (arg == "-o") {
                if (options.output) {
                    return usageError(tool, "-o given twice");
                }
                options.output = std::string(value);
            } else {
                const auto colour = parseColour(value);
                if (!colour) {
                    return usageError(tool, "not a colour RRGGBB: ", value);
                }
                (arg == "--back" ? options.back : options.fore) = *colour;
            }
        } else if (own != tool.options.end()) {
            own->take({});
        } else {
            return usageError(tool, "unknown option ", arg);
        }
    }
    // Whether -o fits the number of inputs is not checked here but left to the tool.
    if (options.inputs.empty()) {
        return usageError(tool, "no input given");
    }
    if (std::count(options.inputs.begin(), options.inputs.end(), kStandardStream) > 1) {
        return usageError(tool, "standard input can be read only once");
    }
    return std::nullopt;
}

} // namespace tavo::cli
