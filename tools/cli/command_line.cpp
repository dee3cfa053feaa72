/*
 * Turns the argument list into a CommonOptions, and holds the message helpers the converters
 * share. parseArguments walks the arguments once: split cuts each option into name and value, then
 * the tool's own take or takeCommon stores the value or hands back the text of a usage error.
 * Conflicts between options are looked at only after the walk, so the order in which they were
 * given does not matter. parseArguments also records the tool's name for fail, so it has to run
 * before anything that may call fail.
 */
#include "tools/cli/command_line.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace tavo::cli {

namespace {

// Holds the pointer from Tool::name without copying the text, so that text must last as long as
// messages can be printed.
const char* g_toolName = "";

// The options every converter takes that have a value.
constexpr std::string_view kCommonValued[] = {"--back", "--fore", "-o", "--outdir"};

bool isCommonValued(std::string_view name) {
    return std::find(std::begin(kCommonValued), std::end(kCommonValued), name) !=
           std::end(kCommonValued);
}

// An argument split into the option's name and, for "--name=value" and "-oVALUE", its value.
struct Argument {
    std::string_view name;
    // Absent and empty differ: "--outdir=" carries an empty value, while "--outdir" carries none
    // and takes the next argument.
    std::optional<std::string_view> value;
};

Argument split(std::string_view arg) {
    // A bare "-o" has size 2 and falls through to the end, with no value. "-opage.bmp" gives "-o"
    // and "page.bmp".
    if (arg.size() > 2 && arg.substr(0, 2) == "-o") {
        return {"-o", arg.substr(2)};
    }
    const auto equals = arg.find('=');
    // Only names with two dashes are cut at "=", and at the first one: "--outdir=a=b" gives the
    // folder "a=b".
    if (arg.substr(0, 2) == "--" && equals != std::string_view::npos) {
        return {arg.substr(0, equals), arg.substr(equals + 1)};
    }
    return {arg, std::nullopt};
}

// Takes a common option's value; the text of a usage error, or null.
const char* takeCommon(std::string_view name, std::string_view value, CommonOptions& options) {
    if (name == "-o") {
        options.output = std::string(value);
    } else if (name == "--outdir") {
        // outputUnder looks at the folder's last character, so an empty name must not get past
        // this point.
        if (value.empty()) {
            return "--outdir needs a folder";
        }
        options.outdir = std::string(value);
    } else {
        // Only --back and --fore are left here, as the caller has checked the name with
        // isCommonValued. The error text ends in ": " because the caller prints the value right
        // after it.
        const auto colour = parseColour(value);
        if (!colour) {
            return "not a colour RRGGBB: ";
        }
        (name == "--back" ? options.back : options.fore) = *colour;
    }
    return nullptr;
}

} // namespace

int usageError(const Tool& tool, const char* what, std::string_view detail) {
    // detail is a view and need not end in a null character, hence the explicit length in %.*s.
    std::fprintf(stderr, "%s: %s%.*s\nTry '%s --help' for more information.\n", tool.name, what,
                 int(detail.size()), detail.data(), tool.name);
    return kExitUsage;
}

int fail(int code, const std::string& name, const std::string& message) {
    std::fprintf(stderr, "%s: %s: %s\n", g_toolName, name.c_str(), message.c_str());
    return code;
}

std::string shownInput(const std::string& input) {
    return input == kStandardStream ? "standard input" : input;
}

std::string reasonOf(int error) {
    return error == 0 ? std::string() : std::string(": ") + std::strerror(error);
}

std::optional<std::uint32_t> parseColour(std::string_view text) {
    // The fixed length of six also keeps rgb within 24 bits, so the top byte stays 0.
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
        // Each digit moves the earlier ones up four bits: "1a" gives 1, then 1 * 16 + 10 = 26.
        rgb = rgb * 16 + std::uint32_t(digit);
    }
    return rgb;
}

std::optional<int> parseArguments(int argc, char** argv, const Tool& tool, CommonOptions& options) {
    g_toolName = tool.name;
    bool optionsEnded = false;
    std::set<std::string_view> given;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // A lone "-" is shorter than two characters and so counts as an input. Inputs and options
        // may be mixed until "--" is met.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            options.inputs.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // Acts as soon as it is reached: a wrong option before --help is still a usage error, and
        // whatever follows is not looked at.
        if (arg == "--help" || arg == "-h") {
            std::fputs(tool.usage, stdout);
            return kExitOk;
        }
        if (arg == "--version") {
            std::printf("%s (TAVO) Ver1.5b\n", tool.name);
            return kExitOk;
        }
        const auto [name, attached] = split(arg);
        // The tool's own options are searched first, so one with the name of a common option takes
        // its place. The capture copies name because C++17 lambdas cannot capture a structured
        // binding directly.
        const auto own = std::find_if(
            tool.options.begin(), tool.options.end(),
            [wanted = name](const ToolOption& option) { return option.name == wanted; });
        const bool known = own != tool.options.end() || isCommonValued(name);
        if (!known) {
            return usageError(tool, "unknown option ", name);
        }
        // Options without a value return to the loop before the check for repeats, so they may be
        // given more than once.
        if (own != tool.options.end() && !own->hasValue) {
            if (attached) {
                return usageError(tool, "an option without a value: ", name);
            }
            own->take({});
            continue;
        }
        if (!given.insert(name).second) {
            return usageError(tool, "an option given twice: ", name);
        }
        if (!attached && i + 1 >= argc) {
            return usageError(tool, "missing value after ", name);
        }
        // The next argument is taken whatever it looks like: "-o -" names standard output, and "-o
        // --" takes "--" as the value without ending the options.
        const std::string_view value = attached ? *attached : std::string_view(argv[++i]);
        const char* error =
            own != tool.options.end() ? own->take(value) : takeCommon(name, value, options);
        if (error) {
            return usageError(tool, error, value);
        }
    }
    if (options.inputs.empty()) {
        return usageError(tool, "no input given");
    }
    // This counts a "-" given after "--" as well, which still means standard input.
    if (std::count(options.inputs.begin(), options.inputs.end(), kStandardStream) > 1) {
        return usageError(tool, "standard input can be read only once");
    }
    if (options.output && options.outdir) {
        return usageError(tool, "-o and --outdir cannot be given together");
    }
    if (options.outdir &&
        std::count(options.inputs.begin(), options.inputs.end(), kStandardStream)) {
        return usageError(tool, "standard input has no name to place under --outdir");
    }
    return std::nullopt;
}

} // namespace tavo::cli
