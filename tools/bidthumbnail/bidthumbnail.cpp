// bidthumbnail: the thumbnail of a BID picture as a PNG file, for file managers.
#include "core/bid_rows.h"
#include "platform/posix/atomic_file.h"
#include "platform/posix/unique_fd.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace {

constexpr int kConverted = 0;
constexpr int kFailed = 1;
constexpr int kNotBid = 2;
constexpr int kUsageError = 64;
constexpr std::int32_t kDefaultSize = 128;

const char kUsage[] =
    "Usage: bidthumbnail [-s SIZE] IN.bid OUT.png\n"
    "Writes the picture of IN, reduced to fit a square of SIZE pixels (default 128; never\n"
    "enlarged), as a PNG file. Pixels are combined as the viewer combines them, so thin dark\n"
    "lines stay visible. OUT is replaced only when the new file is complete.\n"
    "Exit status 0 written, 2 not a BID file, 1 unreadable or unwritable, 64 usage error.\n";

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

// The reduced picture with its three colours: background, foreground and the two combined.
std::optional<QImage> thumbnail(const tavo::OpenedBid& bid, std::int32_t size) {
    const tavo::PixelSize target = tavo::fittedSize({bid.layout.width, bid.layout.height}, size);
    QImage image(target.width, target.height, QImage::Format_Indexed8);
    if (image.isNull()) {
        return std::nullopt;
    }
    image.setColorTable({QRgb(0xFF000000u | tavo::kBidBackRgb),
                         QRgb(0xFF000000u | tavo::kBidForeRgb),
                         QRgb(0xFF000000u | (tavo::kBidBackRgb & tavo::kBidForeRgb))});
    tavo::RowReducer reducer(bid.layout, target);
    const bool read = tavo::readBidRows(bid, [&](const std::uint8_t* bits) {
        if (const auto y = reducer.addRow(bits)) {
            uchar* line = image.scanLine(*y);
            for (const tavo::ReducedPixel pixel : reducer.row()) {
                *line++ = uchar(pixel);
            }
        }
        return true;
    });
    if (!read) {
        return std::nullopt;
    }
    return image;
}

bool writePng(const QImage& image, const std::string& output) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) {
        return false;
    }
    return tavo::writeFileAtomically(output, tavo::defaultFileMode(), [&](int fd) {
        return tavo::writeFully(fd, png.constData(), std::size_t(png.size()));
    });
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
    const auto image = thumbnail(check.bid, options->size);
    if (!image) {
        std::fprintf(stderr, "bidthumbnail: %s: cannot be read\n", options->input.c_str());
        return kFailed;
    }
    if (!writePng(*image, options->output)) {
        std::fprintf(stderr, "bidthumbnail: %s: cannot be written\n", options->output.c_str());
        return kFailed;
    }
    return kConverted;
}
