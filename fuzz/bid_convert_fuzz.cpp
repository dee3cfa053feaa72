// Feeds arbitrary bytes to the BID reader and, when accepted, through the whole conversion;
// the BMP written must have exactly the size its header states.
#include "core/bid_convert.h"
#include "fuzz/fuzz_input.h"

#include <sys/stat.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tavo;
    BidCheck check = checkBidFile(fuzz::memoryFile(data, size));
    if (check.outcome != ConvertOutcome::Accepted) {
        return 0;
    }
    const UniqueFd out(::memfd_create("tavo-fuzz-bmp", MFD_CLOEXEC));
    const bool written = writeBmp(check.bid, 0xFFFFFF, 0, out.get());
    struct stat info {};
    fuzz::require(written && ::fstat(out.get(), &info) == 0 &&
                      std::uint64_t(info.st_size) == check.bid.layout.fileSize,
                  "the BMP has the size its header gives");
    return 0;
}
