#include "core/bid_convert.h"

#include "core/temp_bmp.h"
#include "core/temp_lock.h"
#include "platform/posix/atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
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
    // O_NONBLOCK keeps a FIFO from holding the program up; it is refused below anyway.
    return checkBidFile(
        UniqueFd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)));
}

BidCheck checkBidFile(UniqueFd fd) {
    BidCheck check;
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

namespace {

// The BMP holds the rows bottom-up, each padded with "K" bytes to a multiple of 4. The BID
// rows are taken in chunks from the end of the file, so that the output goes front to back.
class RowChunks {
public:
    explicit RowChunks(const OpenedBid& bid)
        : m_bid(bid), m_layout(bid.layout),
          m_rowsPerChunk(std::max<std::size_t>(1, kChunkBytes / m_layout.paddedRow)),
          m_in(m_rowsPerChunk * m_layout.rowBytes), m_end(std::size_t(m_layout.height)) {}

    // Reads the next chunk from the bottom up; false at the end or on a read error.
    bool next() {
        if (m_end == 0) {
            return false;
        }
        m_begin = m_end > m_rowsPerChunk ? m_end - m_rowsPerChunk : 0;
        const off_t at = off_t(kBidHeaderSize + m_begin * m_layout.rowBytes);
        m_failed = !preadFully(m_bid.fd.get(), m_in.data(), rows() * m_layout.rowBytes, at);
        return !m_failed;
    }
    void advance() { m_end = m_begin; }
    bool failed() const { return m_failed; }
    // Rows [begin, begin + rows) of the picture, top = 0.
    std::size_t begin() const { return m_begin; }
    std::size_t rows() const { return m_end - m_begin; }
    const std::uint8_t* row(std::size_t k) const { return m_in.data() + k * m_layout.rowBytes; }
    std::size_t rowsPerChunk() const { return m_rowsPerChunk; }

private:
    const OpenedBid& m_bid;
    const BidLayout& m_layout;
    std::size_t m_rowsPerChunk;
    std::vector<std::uint8_t> m_in;
    std::size_t m_end;
    std::size_t m_begin = 0;
    bool m_failed = false;
};

void putRow(std::uint8_t* at, const std::uint8_t* row, const BidLayout& layout) {
    std::memcpy(at, row, layout.rowBytes);
    std::memset(at + layout.rowBytes, kRowFillByte, layout.fillBytes);
}

// Each chunk's rows are laid out in the file's order in one buffer and written at once.
bool writeChunks(RowChunks& chunks, const BidLayout& layout, int outFd) {
    std::vector<std::uint8_t> out(chunks.rowsPerChunk() * layout.paddedRow);
    while (chunks.next()) {
        const std::size_t rows = chunks.rows();
        for (std::size_t k = 0; k < rows; ++k) {
            putRow(out.data() + (rows - 1 - k) * layout.paddedRow, chunks.row(k), layout);
        }
        if (!writeFully(outFd, out.data(), rows * layout.paddedRow)) {
            return false;
        }
        chunks.advance();
    }
    return !chunks.failed();
}

// Each chunk's rows are put into the picture, top down, and written from there.
bool writeChunksKeeping(RowChunks& chunks, const BidLayout& layout, int outFd,
                        gdi::MonoBitmap& keep) {
    std::vector<iovec> pieces;
    pieces.reserve(chunks.rowsPerChunk());
    while (chunks.next()) {
        pieces.clear();
        for (std::size_t k = chunks.rows(); k-- > 0;) {
            std::uint8_t* at = keep.row(std::int32_t(chunks.begin() + k));
            putRow(at, chunks.row(k), layout);
            pieces.push_back({at, layout.paddedRow});
        }
        if (!writePieces(outFd, pieces)) {
            return false;
        }
        chunks.advance();
    }
    return !chunks.failed();
}

} // namespace

bool writeBmp(const OpenedBid& bid, std::uint32_t paletteBackColor, std::uint32_t paletteForeColor,
              int outFd, gdi::MonoBitmap* keep) {
    const BidLayout& layout = bid.layout;
    const auto header = tempBmpHeader(layout, paletteBackColor, paletteForeColor);
    if (!writeFully(outFd, header.data(), header.size())) {
        return false;
    }
    RowChunks chunks(bid);
    if (!keep) {
        return writeChunks(chunks, layout, outFd);
    }
    keep->width = layout.width;
    keep->height = layout.height;
    keep->stride = layout.paddedRow;
    keep->bits.resize(std::size_t(layout.imageSize));
    return writeChunksKeeping(chunks, layout, outFd, *keep);
}

BidCheck acceptBidFile(const SharedValues& values) {
    if (values.BidFileName.empty()) {
        BidCheck none;
        none.outcome = ConvertOutcome::NoFile;
        return none;
    }
    return openBidFile(values.BidFileName);
}

ConvertOutcome writeTemporaryPicture(SharedValues& values, const OpenedBid& bid,
                                     picture::MonoPicture* keep) {
    gdi::MonoBitmap rows;
    gdi::MonoBitmap* kept = nullptr;
    if (keep) {
        try {
            rows.bits.resize(std::size_t(bid.layout.imageSize));
            kept = &rows;
        } catch (const std::bad_alloc&) {
            // The picture could not be shown either: the earlier one stays, and its file.
            return ConvertOutcome::OutOfMemory;
        }
    }
    const bool written = replaceScratchFile(values.tempPath(), 0600, [&](int fd) {
        return writeBmp(bid, values.PaletteBackColor.value, values.PaletteForeColor.value, fd,
                        kept);
    });
    if (!written) {
        return ConvertOutcome::Unreadable;
    }
    holdTempPictureLock(values.tempPath()); // the new file needs the lock the old one had
    values.PictureWidth = bid.layout.width;
    values.PictureHeight = bid.layout.height;
    if (kept) {
        keep->bitmap = std::move(rows);
        keep->backColour = values.PaletteBackColor.value;
        keep->foreColour = values.PaletteForeColor.value;
    }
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
