// Our Group 4 coder and the TIFF writer, read back by libtiff. The fuzzer's bytes make a
// picture of any width from 1 to 99999; its rows are coded with our coder into the strip of
// a TIFF file, or, as a BID file, converted by the TIFF writer whole (one page or two, in one
// of the three colour forms). libtiff must read back exactly the rows that went in.
#include "fuzz/fuzz_picture.h"
#include "tools/bidconvert/formats.h"
#include "tools/bidconvert/g4_encode.h"
#include "tools/bidconvert/tiff_setup.h"
#include "tools/cli/command_line.h"

#include <sys/stat.h>

namespace {

using namespace tavo;

void codedStrip(const fuzz::Picture& picture) {
    std::vector<std::uint8_t> strip;
    bidconvert::G4Encoder coder(picture.width,
                                [&strip](const std::uint8_t* data, std::size_t size) {
                                    strip.insert(strip.end(), data, data + size);
                                    return true;
                                });
    for (std::int32_t y = 0; y < picture.height; ++y) {
        fuzz::require(coder.addRow(picture.row(y)), "the coder takes every row");
    }
    fuzz::require(coder.finish(), "the coder ends its stream");
    const UniqueFd tiff =
        fuzz::tiffOfStrip(strip.data(), strip.size(), picture.width, picture.height);
    fuzz::require(fuzz::tiffHoldsRows(tiff.get(), picture, PHOTOMETRIC_MINISWHITE, picture.width),
                  "libtiff decodes our Group 4 strip into exactly the rows");
}

void convertedFile(const fuzz::Picture& picture) {
    // Read as standard input is: the page keeps its file open instead of opening it by name.
    BidCheck check = checkBidFile(picture.bidFile());
    fuzz::require(check.outcome == ConvertOutcome::Accepted, "the picture is a BID file");
    const std::int32_t width = check.bid.layout.width;
    bidconvert::Pages pages;
    const bool twoPages = picture.flags & 2;
    pages.add(cli::kStandardStream, std::move(check.bid));
    if (twoPages) {
        pages.add(cli::kStandardStream, checkBidFile(picture.bidFile()).bid);
    }
    const std::uint32_t colours[3][2] = {{0xFFFFFF, 0}, {0, 0xFFFFFF}, {0x102030, 0xA0B0C0}};
    const auto& [back, fore] = colours[(picture.flags >> 2) % 3];
    const bidconvert::PageStyle style{back, fore, 300};
    const std::uint16_t photometric = style.blackOnWhite()   ? PHOTOMETRIC_MINISWHITE
                                      : style.whiteOnBlack() ? PHOTOMETRIC_MINISBLACK
                                                             : PHOTOMETRIC_PALETTE;
    const UniqueFd out(::memfd_create("tavo-fuzz-tif", MFD_CLOEXEC));
    fuzz::require(bidconvert::writeTiff(pages, style, {0, "fuzz"}, out.get()),
                  "the TIFF writer writes the picture");
    fuzz::require(fuzz::tiffHoldsRows(out.get(), picture, photometric, width),
                  "libtiff reads back exactly the picture's rows");
    if (twoPages) {
        ::lseek(out.get(), 0, SEEK_SET);
        TIFF* tiff = TIFFFdOpen(::dup(out.get()), "pages", "r");
        fuzz::require(tiff && TIFFNumberOfDirectories(tiff) == 2, "the TIFF has both pages");
        TIFFClose(tiff);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    bidconvert::quietLibtiff();
    const fuzz::Picture picture = fuzz::Picture::from(data, size);
    if (picture.flags & 1) {
        convertedFile(picture);
    } else {
        codedStrip(picture);
    }
    return 0;
}
