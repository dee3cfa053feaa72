// bidthumbnail: the thumbnail of a BID picture as a PNG file, for file managers.
#include "core/bid_rows.h"
#include "core/overwrite_rule.h"
#include "platform/picture/png_write.h"
#include "platform/posix/atomic_file.h"
#include "platform/posix/in_place_file.h"
#include "platform/posix/unique_fd.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kConverted = 0;
constexpr int kFailed = 1;
constexpr int kNotBid = 2;
constexpr int kUsageError = 64;
constexpr std::int32_t kDefaultSize = 128;

const char kUsage[] =
    "usage: bidthumbnail [-s SIZE] [--] IN.bid OUT.png\n"
    "\n"
    "Writes the picture of IN, reduced to fit a square of SIZE pixels (default 128; never\n"
    "enlarged), as a PNG file. Pixels are combined as the viewer combines them, so thin dark\n"
    "lines stay visible. An existing OUT is written into; a new one appears when complete.\n"
    "\n"
    "  -s SIZE    the side of the square in pixels\n"
    "  --         every argument after this one is a file name, even one starting with -\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "\n"
    "Exit status: 0 written; 1 unreadable or unwritable; 2 not a BID file; 64 a wrong\n"
    "command line.\n";

// A picture of palette indices, rows top first, one byte a pixel.
struct IndexedPicture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint32_t> palette; // 0x00RRGGBB
    std::vector<std::uint8_t> pixels;   // width * height indices
};

struct Options {
    std::int32_t size = kDefaultSize;
    std::string input;
    std::string output;
};

std::optional<std::int32_t> sizeOption(const char* text) {
    std::int32_t value = 0;
    const char* end = text + std::strlen(text);
    const auto [at, error] = std::from_chars(text, end, value);
    if (error != std::errc() || at != end || value <= 0) {
        return std::nullopt;
    }
    return value;
}

// Nothing when the command line is not understood.
std::optional<Options> readOptions(int argc, char* argv[]) {
    Options options;
    std::vector<std::string> files;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && argument == "-s" && i + 1 < argc) {
            const auto size = sizeOption(argv[++i]);
            if (!size) {
                return std::nullopt;
            }
            options.size = *size;
        } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            return std::nullopt;
        } else {
            files.push_back(argument);
        }
    }
    if (files.size() != 2) {
        return std::nullopt;
    }
    options.input = files[0];
    options.output = files[1];
    return options;
}

// The reduced picture with its three colours: background, foreground and the two combined,
// in the order of tavo::ReducedPixel.
std::optional<IndexedPicture> thumbnail(const tavo::OpenedBid& bid, std::int32_t size) {
    const tavo::PixelSize target = tavo::fittedSize({bid.layout.width, bid.layout.height}, size);
    IndexedPicture picture;
    picture.width = target.width;
    picture.height = target.height;
    picture.palette = {
        tavo::kBidBackRgb, tavo::kBidForeRgb,
        tavo::reducedColour(tavo::ReducedPixel::Both, tavo::kBidBackRgb, tavo::kBidForeRgb)};
    picture.pixels.resize(std::size_t(target.width) * std::size_t(target.height));
    tavo::RowReducer reducer(bid.layout, target);
    const bool read = tavo::readBidRows(bid, [&](const std::uint8_t* bits) {
        if (const auto y = reducer.addRow(bits)) {
            auto* line = picture.pixels.data() + std::size_t(*y) * std::size_t(target.width);
            for (const tavo::ReducedPixel pixel : reducer.row()) {
                *line++ = std::uint8_t(pixel);
            }
        }
        return true;
    });
    if (!read) {
        return std::nullopt;
    }
    return picture;
}

// A file manager's thumbnail service may create OUT itself and read the thumbnail back
// through the descriptor it holds, so an existing file is written into, not replaced, also
// where a link leads to it; a new one appears only when complete, where the links end.
// 8-bit palette colour, the rows stored as they are: thumbnails are small, so their size does
// not matter, and storing costs no time.
bool writePng(const IndexedPicture& picture, const std::string& output) {
    const tavo::FileWriter writer = [&](int fd) {
        tavo::picture::PngWriter png(
            {picture.width, picture.height, 8, picture.palette, false, 0, {}, {}}, 0,
            [fd](const std::uint8_t* data, std::size_t size) {
                return tavo::writeFully(fd, data, size);
            });
        for (std::size_t y = 0; y < std::size_t(picture.height); ++y) {
            png.addRow(picture.pixels.data() + y * std::size_t(picture.width));
        }
        return png.finish();
    };
    if (const auto written = tavo::writeIntoRegularFile(output, writer)) {
        return *written;
    }
    return tavo::writeOutputFile(output, tavo::defaultFileMode(), writer);
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kUsage, stdout);
        return kConverted;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::fputs("bidthumbnail (TAVO) Ver1.5b\n", stdout);
        return kConverted;
    }
    const auto options = readOptions(argc, argv);
    if (!options) {
        std::fputs(kUsage, stderr);
        return kUsageError;
    }
    tavo::BidCheck check = tavo::openBidFile(options->input);
    if (check.outcome == tavo::ConvertOutcome::NotBidFile) {
        std::fprintf(stderr, "bidthumbnail: %s: not a BID file\n", options->input.c_str());
        return kNotBid;
    }
    if (check.outcome != tavo::ConvertOutcome::Accepted) {
        std::fprintf(stderr, "bidthumbnail: %s: cannot be read\n", options->input.c_str());
        return kFailed;
    }
    // The input is a BID file itself, so this keeps it too.
    if (tavo::mayOverwrite(options->output) != tavo::Overwrite::Allowed) {
        std::fprintf(stderr, "bidthumbnail: %s: refusing to overwrite a BID file\n",
                     options->output.c_str());
        return kFailed;
    }
    try {
        const auto picture = thumbnail(check.bid, options->size);
        if (!picture) {
            std::fprintf(stderr, "bidthumbnail: %s: cannot be read\n", options->input.c_str());
            return kFailed;
        }
        if (!writePng(*picture, options->output)) {
            std::fprintf(stderr, "bidthumbnail: %s: cannot be written\n", options->output.c_str());
            return kFailed;
        }
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "bidthumbnail: not enough memory for a thumbnail of %d pixels\n",
                     int(options->size));
        return kFailed;
    }
    return kConverted;
}
