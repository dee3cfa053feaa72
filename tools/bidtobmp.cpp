// bidtobmp: converts BID pictures into BMP files, byte for byte the program's own temporary
// picture layout.

#include "core/bid_convert.h"
#include "tools/cli/command_line.h"
#include "tools/cli/inputs.h"
#include "tools/cli/outputs.h"

namespace {

using namespace tavo::cli;

// parseArguments prints this text for --help. It restates the default colours of CommonOptions and
// the order of precedence in RunStatus, so a change there needs a change here.
const char kUsage[] =
    "usage: bidtobmp [--back RRGGBB] [--fore RRGGBB] [-o OUT.bmp|-|--outdir DIR]\n"
    "                [--] IN.bid...\n"
    "\n"
    "Converts BID pictures into one-bit BMP files. Each BMP goes next to its input with\n"
    "the extension replaced by .bmp; '-' as an input reads standard input (and writes\n"
    "standard output unless -o is given). No input, and no existing BID file, is ever\n"
    "written over; an existing output is replaced only once the new file is complete.\n"
    "\n"
    "  -o OUT         write the one input's BMP to OUT ('-' for standard output)\n"
    "  --outdir DIR   write each BMP under DIR, in its input's folders (made as needed)\n"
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
    "  bidtobmp --outdir /tmp/bmp scans/a.bid   -> /tmp/bmp/scans/a.bmp\n"
    "\n"
    "Exit status: 0 every input converted; 1 an input unreadable or an output unwritable;\n"
    "2 otherwise, when an input is not a BID file; 64 a wrong command line.\n";

// The exit status of one input.
int convert(const std::string& input, const CommonOptions& options, OutputGuard& outputs) {
    tavo::OpenedBid bid;
    // A status other than 0 means openInput has already printed its message. Nothing has been done
    // about the output by then, so a bad input leaves an existing BMP as it was.
    if (const int status = openInput(input, bid)) {
        return status;
    }
    const auto output = options.output ? options.output : outputFor(input, ".bmp", options);
    if (!output) {
        return kExitUnreadable;
    }
    return outputs.write(*output, "the BMP file", [&](int fd) {
        return tavo::writeBmp(bid, options.back, options.fore, fd);
    });
}

} // namespace

int main(int argc, char** argv) {
    removePartialFileWhenKilled();
    const Tool tool{"bidtobmp", kUsage, {}};
    CommonOptions options;
    // The test is whether there is a status, not whether it is 0: --help gives kExitOk and must
    // still end the run here.
    if (const auto stop = parseArguments(argc, argv, tool, options)) {
        return *stop;
    }
    // With one name for several inputs, each BMP after the first would have to replace the one
    // before.
    if (options.output && options.inputs.size() != 1) {
        return usageError(tool, "-o takes exactly one input");
    }
    // Built before the first conversion, so that later inputs are protected too: in "bidtobmp
    // a.bid a.bmp" the output of a.bid is itself an input and is refused.
    OutputGuard outputs(options);
    RunStatus status;
    for (const std::string& input : options.inputs) {
        // A failed input does not stop the rest. Statuses 0, 2 and 1 together give 1.
        status.add(convert(input, options, outputs));
    }
    return status.value();
}
