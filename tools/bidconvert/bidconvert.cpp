// bidconvert: converts BID pictures into the formats archives and other programs read: PNG,
// TIFF with CCITT Group 4 compression and PDF, losslessly, a few rows at a time.

#include "tools/bidconvert/formats.h"
#include "tools/bidconvert/metadata.h"
#include "tools/cli/command_line.h"
#include "tools/cli/inputs.h"
#include "tools/cli/outputs.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <optional>
#include <string_view>
#include <utility>

namespace {

using namespace tavo::cli;
using tavo::bidconvert::FileFacts;
using tavo::bidconvert::Pages;
using tavo::bidconvert::PageStyle;

// Plain text that nothing ties to the code: the default of 300 repeats Options::dpi, and the
// formats and extensions repeat kFormats, so a change there has to be made here too.
const char kUsage[] =
    "usage: bidconvert [--to png|tiff|pdf] [--dpi N] [--back RRGGBB] [--fore RRGGBB]\n"
    "                  [--keep-going] [-o OUT|-|--outdir DIR] [--] IN.bid...\n"
    "\n"
    "Converts BID pictures, losslessly, into one-bit PNG, TIFF (CCITT Group 4) or PDF files.\n"
    "Each output goes next to its input with the extension replaced by .png, .tif or .pdf;\n"
    "'-' as an input reads standard input (and writes standard output unless -o is given).\n"
    "With -o, several inputs make one TIFF or PDF of a page each, in the order given.\n"
    "No input, and no existing BID file, is ever written over; an existing output is\n"
    "replaced only once the new file is complete.\n"
    "\n"
    "  --to FORMAT    png, tiff or pdf; without it, the extension of -o's name (.png, .tif,\n"
    "                 .tiff or .pdf) says, and must agree with it when both are given\n"
    "  -o OUT         write the output to OUT ('-' for standard output)\n"
    "  --outdir DIR   write each output under DIR, in its input's folders (made as needed)\n"
    "  --dpi N        the resolution the files state; a PDF page is the picture's size at\n"
    "                 it (default 300), at least 3 points a side\n"
    "  --back RRGGBB  background colour as hexadecimal red, green, blue (default ffffff)\n"
    "  --fore RRGGBB  foreground colour (default 000000)\n"
    "  --keep-going   a TIFF or PDF of several inputs leaves out those that cannot be\n"
    "                 converted, instead of not being written\n"
    "  --             every argument after this one is an input, even one starting with -\n"
    "  --help         show this text\n"
    "  --version      show the version\n"
    "Options take their values as the next argument or after '=' (--dpi=600).\n"
    "SOURCE_DATE_EPOCH, when set, is the date the files state instead of now.\n"
    "\n"
    "Examples:\n"
    "  bidconvert --to tiff *.bid                 a.bid b.bid -> a.tif b.tif\n"
    "  bidconvert -o scans.pdf a.bid b.bid        one PDF, a page for each input\n"
    "  bidconvert --to png - < scan.bid > scan.png   a filter\n"
    "  find archive -iname '*.bid' -print0 |\n"
    "      xargs -0 -P \"$(nproc)\" -n 64 bidconvert --to tiff --outdir tiff --\n"
    "                                             an archive into a tree of its own\n"
    "\n"
    "Exit status: 0 every input converted; 1 an input unreadable or an output unwritable;\n"
    "2 otherwise, when an input is not a BID file; 64 a wrong command line.\n";

// What the rest of the program needs to know of one output format, so that convert and main need
// no branch for each.
struct Format {
    std::string_view name;
    const char* extension;
    // A format with one extension repeats it here. An empty string would not do, as
    // endsWithCaseless finds an empty ending in every name.
    std::string_view otherExtension; // also taken as this format's in -o's name
    const char* what;                // for messages
    // Gives false on failure. convert then asks the pages whether an input was the cause and, if
    // so, takes errno as the reason.
    bool (*write)(Pages&, const PageStyle&, const FileFacts&, int fd);
    // When false, main refuses -o with more than one input.
    bool manyPages;
};

// Options::format points into this table and settleFormat compares such pointers, so there must be
// one table that lasts for the whole run.
const Format kFormats[] = {
    {"png", ".png", ".png", "the PNG file", tavo::bidconvert::writePng, false},
    {"tiff", ".tif", ".tiff", "the TIFF file", tavo::bidconvert::writeTiff, true},
    {"pdf", ".pdf", ".pdf", "the PDF file", tavo::bidconvert::writePdf, true},
};

bool endsWithCaseless(std::string_view name, std::string_view end) {
    // The size test comes first, since stepping back from the end of a shorter name would leave
    // the string. The characters are compared as unsigned because std::tolower is undefined for
    // negative values other than EOF.
    return name.size() >= end.size() &&
           std::equal(
               end.begin(), end.end(), name.end() - std::ptrdiff_t(end.size()),
               [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); });
}

// The format a name's extension says, if any.
const Format* formatOfName(std::string_view name) {
    for (const Format& format : kFormats) {
        // Both endings are needed: the last four characters of "a.tiff" are "tiff", which does not
        // match ".tif".
        if (endsWithCaseless(name, format.extension) ||
            endsWithCaseless(name, format.otherExtension)) {
            return &format;
        }
    }
    // "-" for standard output ends up here too, so -o - needs --to.
    return nullptr;
}

struct Options {
    CommonOptions common;
    // Null until --to is parsed; once settleFormat succeeds it is set, and main and convert use it
    // without a check.
    const Format* format = nullptr;
    std::int32_t dpi = 300;
    bool keepGoing = false;
    std::int64_t made = 0; // the creation date the files state
};

// The format from --to and -o's name; a usage error's text when they disagree or say none.
std::optional<std::string> settleFormat(Options& options) {
    const std::optional<std::string>& output = options.common.output;
    const Format* named = output ? formatOfName(*output) : nullptr;
    // Without --to the name of -o decides, and with neither there is no format to fall back on.
    if (!options.format) {
        options.format = named;
        return options.format ? std::nullopt
                              : std::optional<std::string>(
                                    "--to is needed, unless -o names a .png, .tif or .pdf file");
    }
    // A name whose extension is unknown passes: --to pdf -o scan.out is accepted, --to png -o
    // scan.tif is not.
    if (named && named != options.format) {
        return "-o " + *output + " names a file of another format than --to " +
               std::string(options.format->name);
    }
    return std::nullopt;
}

// The handlers keep a reference to options, so it must outlive the Tool. Each gives nullptr when
// it took the value, or else an error text. The flag after the name is true for options with a
// value; the handler of --keep-going ignores its argument.
Tool toolFor(Options& options) {
    return Tool{"bidconvert",
                kUsage,
                {{"--to", true,
                  [&options](std::string_view value) -> const char* {
                      // Matched exactly, so "PNG" is refused although an extension may be in
                      // either case.
                      for (const Format& format : kFormats) {
                          if (format.name == value) {
                              options.format = &format;
                              return nullptr;
                          }
                      }
                      return "not a format (png, tiff or pdf): ";
                  }},
                 {"--dpi", true,
                  [&options](std::string_view value) -> const char* {
                      // Parsed into a local, so a refused value leaves the option as it was.
                      std::int32_t dpi = 0;
                      const auto [end, error] =
                          std::from_chars(value.data(), value.data() + value.size(), dpi);
                      // from_chars stops at the first character that is not part of the number:
                      // "600dpi" gives 600 with end at the "d", and is refused for that. An empty
                      // value or one too large for 32 bits is reported in error.
                      if (error != std::errc() || end != value.data() + value.size() || dpi < 1 ||
                          dpi > 100000) {
                          return "not a resolution from 1 to 100000: ";
                      }
                      options.dpi = dpi;
                      return nullptr;
                  }},
                 {"--keep-going", false, [&options](std::string_view) -> const char* {
                      options.keepGoing = true;
                      return nullptr;
                  }}}};
}

// Converts inputs into output, a page each: nothing is written unless every input can be
// read, or with keepGoing unless one can. Gives the exit status.
int convert(const std::vector<std::string>& inputs, const std::string& output,
            const Options& options, OutputGuard& outputs) {
    RunStatus status;
    Pages pages;
    std::vector<std::string> leftOut;
    // Every input is opened before any output is begun, and a failure does not end the loop, so
    // all inputs are tried and the bad ones are known by name.
    for (const std::string& input : inputs) {
        tavo::OpenedBid bid;
        const int opened = openInput(input, bid);
        status.add(opened);
        if (opened == kExitOk) {
            pages.add(input, std::move(bid));
        } else {
            leftOut.push_back(input);
        }
    }
    // Of three inputs with one bad, nothing is written without keepGoing; with it, the two good
    // pages are, and the bad input is named as left out. A single input needs no such message, as
    // there is no other page to keep.
    if (!leftOut.empty() && inputs.size() > 1) {
        if (!options.keepGoing || pages.size() == 0) {
            fail(status.value(), output, "not written: not every input could be converted");
            return status.value();
        }
        for (const std::string& input : leftOut) {
            fail(status.value(), shownInput(input), "left out of " + output);
        }
    }
    // A single input that could not be opened ends here, before its output is touched.
    if (pages.size() == 0) {
        return status.value();
    }
    const PageStyle style{options.common.back, options.common.fore, options.dpi};
    // A file of one page is named after its input, one of several after itself.
    const FileFacts facts{options.made,
                          tavo::bidconvert::titleOf(inputs.size() == 1 ? inputs.front() : output)};
    // When a page fails the system's reason is the input's, not the output's.
    int inputError = 0;
    status.add(outputs.write(output, options.format->what, [&](int fd) {
        const bool written = options.format->write(pages, style, facts, fd);
        if (!written && pages.failedInput()) {
            // Taken straight after the failed write, before another call can change errno, and
            // zeroed so that the input's reason is not left behind for the output.
            inputError = std::exchange(errno, 0);
        }
        return written;
    }));
    // An input that opened well can still fail here, because its rows are read while the output is
    // being written.
    if (const auto& failed = pages.failedInput()) {
        status.add(fail(kExitUnreadable, shownInput(*failed),
                        "could not be read to the end" + reasonOf(inputError)));
    }
    return status.value();
}

} // namespace

int main(int argc, char** argv) {
    // Comes before anything that can create an output.
    removePartialFileWhenKilled();
    Options options;
    const Tool tool = toolFor(options);
    // A value means the run ends now, with that exit status.
    if (const auto stop = parseArguments(argc, argv, tool, options.common)) {
        return *stop;
    }
    // Has to wait until all arguments are parsed, since --to and -o may come in either order.
    if (const auto error = settleFormat(options)) {
        return usageError(tool, error->c_str());
    }
    // Asked for once, so all files made in one run state the same date; a bad value stops the run
    // before any output exists.
    const auto made = tavo::bidconvert::creationTime();
    if (!made) {
        return usageError(tool, "SOURCE_DATE_EPOCH is not a number of seconds since 1970");
    }
    options.made = *made;
    const std::vector<std::string>& inputs = options.common.inputs;
    // Needs the settled format, which may have come from the name of -o alone.
    if (options.common.output && inputs.size() > 1 && !options.format->manyPages) {
        return usageError(tool, "-o takes exactly one input for PNG");
    }
    // One guard is shared by all convert calls of the run.
    OutputGuard outputs(options.common);
    if (options.common.output) {
        return convert(inputs, *options.common.output, options, outputs);
    }
    RunStatus status;
    // Without -o each input becomes a file of one page. An input that gets no output name counts
    // as unreadable and the others still run. As convert sees one input at a time, --keep-going
    // changes nothing here.
    for (const std::string& input : inputs) {
        const auto output = outputFor(input, options.format->extension, options.common);
        status.add(output ? convert({input}, *output, options, outputs) : kExitUnreadable);
    }
    return status.value();
}
