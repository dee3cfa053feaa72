#include "core/bid_convert.h"

#include "core/atomic_file.h"
#include "core/temp_bmp.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

namespace tavo {

namespace {

constexpr std::size_t kChunkBytes = std::size_t(4) << 20;

} // namespace

BidCheck openBidFile(const std::string& path) {
    BidCheck check;
    // O_NONBLOCK keeps a FIFO from holding the program up; it is refused below anyway.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat info {};
    if (!fd || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0) {
        return check;
    }
    char header[kBidHeaderSize] = {};
    const auto headerSize = std::min<std::size_t>(kBidHeaderSize, std::size_t(info.st_size));
    if (!preadFully(fd.get(), header, headerSize, 0)) {
        return check;
    }
    const auto layout = readBidHeader(std::string_view(header, headerSize));
    if (!layout) {
        check.outcome = ConvertOutcome::NotBidFile;
        return check;
    }
    if (std::uint64_t(info.st_size) < layout->bidFileSize()) {
        return check;
    }
    check.outcome = ConvertOutcome::Converted;
    check.bid = OpenedBid{std::move(fd), *layout};
    return check;
}

bool writeBmp(const OpenedBid& bid, std::uint32_t paletteBackColor,
              std::uint32_t paletteForeColor, int outFd) {
    const BidLayout& layout = bid.layout;
    const auto header = tempBmpHeader(layout, paletteBackColor, paletteForeColor);
    if (!writeFully(outFd, header.data(), header.size())) {
        return false;
    }
    // The BMP holds the rows bottom-up: take the BID rows in chunks from the end of the file
    // and put each chunk out reversed, so the output is written front to back.
    const std::size_t rowBytes = layout.rowBytes;
    const std::size_t padded = layout.paddedRow;
    const std::size_t rowsPerChunk = std::max<std::size_t>(1, kChunkBytes / padded);
    std::vector<std::uint8_t> in(rowsPerChunk * rowBytes);
    std::vector<std::uint8_t> out(rowsPerChunk * padded, kRowFillByte);
    std::size_t end = std::size_t(layout.height); // rows [begin, end) of the BID, top = 0
    while (end > 0) {
        const std::size_t begin = end > rowsPerChunk ? end - rowsPerChunk : 0;
        const std::size_t rows = end - begin;
        const off_t at = off_t(kBidHeaderSize + begin * rowBytes);
        if (!preadFully(bid.fd.get(), in.data(), rows * rowBytes, at)) {
            return false;
        }
        for (std::size_t k = 0; k < rows; ++k) {
            std::memcpy(out.data() + k * padded, in.data() + (rows - 1 - k) * rowBytes, rowBytes);
        }
        if (!writeFully(outFd, out.data(), rows * padded)) {
            return false;
        }
        end = begin;
    }
    return true;
}

ConvertOutcome ConvertBidFile(SharedValues& values, const std::function<void()>& onAccepted) {
    if (values.BidFileName.empty()) {
        return ConvertOutcome::NoFile;
    }
    BidCheck check = openBidFile(values.BidFileName);
    if (check.outcome != ConvertOutcome::Converted) {
        return check.outcome;
    }
    if (onAccepted) {
        onAccepted();
    }
    const bool written = writeFileAtomically(values.tempPath(), 0600, [&](int fd) {
        return writeBmp(check.bid, values.PaletteBackColor, values.PaletteForeColor, fd);
    });
    if (!written) {
        return ConvertOutcome::Unreadable;
    }
    values.PictureWidth = check.bid.layout.width;
    values.PictureHeight = check.bid.layout.height;
    return ConvertOutcome::Converted;
}

} // namespace tavo
