// Feeds arbitrary bytes to the BID reader and, when accepted, through the whole conversion.
#include "core/bid_convert.h"

#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = [] {
        char name[] = "/tmp/tavo-fuzz-XXXXXX";
        const int fd = ::mkstemp(name);
        ::close(fd);
        return std::string(name);
    }();
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
    if (fd < 0 || ::write(fd, data, size) != ssize_t(size)) {
        std::abort();
    }
    ::close(fd);
    tavo::BidCheck check = tavo::openBidFile(path);
    if (check.outcome == tavo::ConvertOutcome::Accepted) {
        const int sink = ::open("/dev/null", O_WRONLY);
        tavo::writeBmp(check.bid, 0xFFFFFF, 0, sink);
        ::close(sink);
    }
    return 0;
}
