#include "core/bid_convert.h"

#include "core/temp_bmp.h"
#include "platform/posix/atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <vector>

namespace tavo {

namespace {

// Small enough to stay in the cache between reading and writing.
constexpr std::size_t kChunkBytes = std::size_t(256) << 10;
constexpr std::size_t kMaxPieces = std::min<std::size_t>(IOV_MAX, 1024);

// Writes the pieces in order, resuming after partial writes.
bool writePieces(int fd, std::vector<iovec>& pieces) {
    std::size_t first = 0;
    while (first < pieces.size()) {
        const int count = int(std::min(kMaxPieces, pieces.size() - first));
        ssize_t put = ::writev(fd, pieces.data() + first, count);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return false;
        }
        while (put > 0) {
            iovec& piece = pieces[first];
            const auto used = std::min<std::size_t>(std::size_t(put), piece.iov_len);
            piece.iov_base = static_cast<char*>(piece.iov_base) + used;
            piece.iov_len -= used;
            put -= ssize_t(used);
            if (piece.iov_len == 0) {
                ++first;
            }
        }
    }
    return true;
}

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
    check.outcome = ConvertOutcome::Accepted;
    check.bid = OpenedBid{std::move(fd), *layout};
    return check;
}

bool writeBmp(const OpenedBid& bid, std::uint32_t paletteBackColor, std::uint32_t paletteForeColor,
              int outFd) {
    const BidLayout& layout = bid.layout;
    const auto header = tempBmpHeader(layout, paletteBackColor, paletteForeColor);
    if (!writeFully(outFd, header.data(), header.size())) {
        return false;
    }
    // The BMP holds the rows bottom-up: take the BID rows in chunks from the end of the file
    // and write each chunk's rows in reverse, each followed by its fill, straight from the
    // read buffer, so the output goes front to back without another copy.
    const std::size_t rowBytes = layout.rowBytes;
    const std::size_t rowsPerChunk = std::max<std::size_t>(1, kChunkBytes / rowBytes);
    std::vector<std::uint8_t> in(rowsPerChunk * rowBytes);
    static std::uint8_t fill[3] = {kRowFillByte, kRowFillByte, kRowFillByte};
    std::vector<iovec> pieces;
    pieces.reserve(rowsPerChunk * 2);
    std::size_t end = std::size_t(layout.height); // rows [begin, end) of the BID, top = 0
    while (end > 0) {
        const std::size_t begin = end > rowsPerChunk ? end - rowsPerChunk : 0;
        const std::size_t rows = end - begin;
        const off_t at = off_t(kBidHeaderSize + begin * rowBytes);
        if (!preadFully(bid.fd.get(), in.data(), rows * rowBytes, at)) {
            return false;
        }
        pieces.clear();
        for (std::size_t k = rows; k-- > 0;) {
            pieces.push_back({in.data() + k * rowBytes, rowBytes});
            if (layout.fillBytes > 0) {
                pieces.push_back({fill, layout.fillBytes});
            }
        }
        if (!writePieces(outFd, pieces)) {
            return false;
        }
        end = begin;
    }
    return true;
}

BidCheck acceptBidFile(const SharedValues& values) {
    if (values.BidFileName.empty()) {
        BidCheck none;
        none.outcome = ConvertOutcome::NoFile;
        return none;
    }
    return openBidFile(values.BidFileName);
}

ConvertOutcome writeTemporaryPicture(SharedValues& values, const OpenedBid& bid) {
    const bool written = writeFileAtomically(values.tempPath(), 0600, [&](int fd) {
        return writeBmp(bid, values.PaletteBackColor.value, values.PaletteForeColor.value, fd);
    });
    if (!written) {
        return ConvertOutcome::Unreadable;
    }
    values.PictureWidth = bid.layout.width;
    values.PictureHeight = bid.layout.height;
    return ConvertOutcome::Converted;
}

ConvertOutcome ConvertBidFile(SharedValues& values) {
    const BidCheck check = acceptBidFile(values);
    if (check.outcome != ConvertOutcome::Accepted) {
        return check.outcome;
    }
    return writeTemporaryPicture(values, check.bid);
}

} // namespace tavo
