// Feeds arbitrary bytes to the BID reader and, when accepted, through the whole conversion,
// also the one that keeps the rows for the viewer (chosen by the input's length). The BMP
// written must have exactly the size its header states, its rows must be the BID rows
// bottom-up, each followed by its "K" fill bytes, and the kept rows the BID rows top down.
#include "core/bid_convert.h"
#include "fuzz/fuzz_input.h"
#include "platform/gdi/mono_bitmap.h"

#include <cstring>
#include <string>
#include <sys/stat.h>

namespace {

constexpr std::size_t kBmpHeaderSize = 62;
constexpr std::uint8_t kFillByte = 'K';

std::uint32_t field(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value; // little-endian, as the machine
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tavo;
    BidCheck check = checkBidFile(fuzz::memoryFile(data, size));
    if (check.outcome != ConvertOutcome::Accepted) {
        return 0;
    }
    const BidLayout& layout = check.bid.layout;
    const UniqueFd out(::memfd_create("tavo-fuzz-bmp", MFD_CLOEXEC));
    gdi::MonoBitmap kept;
    const bool keeping = size % 2 == 1;
    const bool written = writeBmp(check.bid, 0xFFFFFF, 0, out.get(), keeping ? &kept : nullptr);
    struct stat info {};
    fuzz::require(written && ::fstat(out.get(), &info) == 0 &&
                      std::uint64_t(info.st_size) == layout.fileSize,
                  "the BMP has the size its header gives");
    std::string bmp(std::size_t(info.st_size), '\0');
    fuzz::require(::pread(out.get(), bmp.data(), bmp.size(), 0) == info.st_size,
                  "the BMP reads back");
    fuzz::require(bmp.compare(0, 2, "BM") == 0 && field(bmp, 2) == layout.fileSize &&
                      field(bmp, 10) == kBmpHeaderSize &&
                      std::int32_t(field(bmp, 18)) == layout.width &&
                      std::int32_t(field(bmp, 22)) == layout.height,
                  "the BMP's header states the picture's size and where its rows begin");
    const std::string fill(layout.fillBytes, char(kFillByte));
    for (std::int32_t y = 0; y < layout.height; ++y) {
        const std::uint8_t* bid = data + kBidHeaderSize + std::size_t(y) * layout.rowBytes;
        const std::size_t at =
            kBmpHeaderSize + std::size_t(layout.height - 1 - y) * layout.paddedRow;
        fuzz::require(std::memcmp(bmp.data() + at, bid, layout.rowBytes) == 0,
                      "each BMP row is the BID row, bottom-up");
        fuzz::require(bmp.compare(at + layout.rowBytes, layout.fillBytes, fill) == 0,
                      "each BMP row is filled with K bytes");
        fuzz::require(!keeping || std::memcmp(kept.row(y), bid, layout.rowBytes) == 0,
                      "each kept row is the BID row");
    }
    return 0;
}
