#include "core/bid_convert.h"

#include "core/temp_lock.h"
#include "platform/picture/bmp_layout.h"
#include "platform/posix/atomic_file.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

namespace tavo {

namespace {

// What pads a stored row of the temporary picture to a multiple of 4 bytes: "K".
constexpr std::uint8_t kRowFillByte = 0x4B;
// Few enough calls for the largest picture, and small enough to stay in a core's cache
// between reading and writing (measured best of 128 KiB to 4 MiB).
constexpr std::size_t kChunkBytes = std::size_t(1) << 20;
// Rows a chunk holds at most: one preadv call for each.
constexpr std::size_t kMaxPieces = std::min<std::size_t>(IOV_MAX, 1024);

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
// rows are taken in chunks from the end of the file, so that the output goes front to back,
// and each chunk is read straight to where its rows go: there is one copy of every row in
// memory between the file read and the file written, as in the plainest copy of a file.
class RowChunks {
public:
    explicit RowChunks(const OpenedBid& bid)
        : m_bid(bid), m_layout(bid.layout),
          m_rowsPerChunk(std::clamp<std::size_t>(kChunkBytes / m_layout.paddedRow, 1, kMaxPieces)),
          m_end(std::size_t(m_layout.height)) {
        m_pieces.reserve(m_rowsPerChunk);
    }

    // Reads the next chunk from the bottom up, row k of it (picture row begin() + k) to
    // rowAt(k); false at the end or on a read error.
    template <typename RowAt> bool next(RowAt rowAt) {
        if (m_end == 0) {
            return false;
        }
        m_begin = m_end > m_rowsPerChunk ? m_end - m_rowsPerChunk : 0;
        m_pieces.clear();
        for (std::size_t k = 0; k < rows(); ++k) {
            m_pieces.push_back({rowAt(k), m_layout.rowBytes});
        }
        const off_t at = off_t(kBidHeaderSize + m_begin * m_layout.rowBytes);
        m_failed = !preadvFully(m_bid.fd.get(), m_pieces, at);
        return !m_failed;
    }
    void advance() { m_end = m_begin; }
    bool failed() const { return m_failed; }
    // Rows [begin, begin + rows) of the picture, top = 0.
    std::size_t begin() const { return m_begin; }
    std::size_t rows() const { return m_end - m_begin; }
    std::size_t rowsPerChunk() const { return m_rowsPerChunk; }

private:
    const OpenedBid& m_bid;
    const BidLayout& m_layout;
    std::size_t m_rowsPerChunk;
    std::vector<iovec> m_pieces;
    std::size_t m_end;
    std::size_t m_begin = 0;
    bool m_failed = false;
};

// Each chunk's rows are read into one buffer in the file's order and written at once; the
// fill bytes of the rows in it never change.
bool writeChunks(RowChunks& chunks, const BidLayout& layout, int outFd) {
    std::vector<std::uint8_t> out(chunks.rowsPerChunk() * layout.paddedRow, kRowFillByte);
    while (chunks.next(
        [&](std::size_t k) { return out.data() + (chunks.rows() - 1 - k) * layout.paddedRow; })) {
        if (!writeFully(outFd, out.data(), chunks.rows() * layout.paddedRow)) {
            return false;
        }
        chunks.advance();
    }
    return !chunks.failed();
}

// Each chunk's rows are read into the picture, top down, and written from there.
bool writeChunksKeeping(RowChunks& chunks, const BidLayout& layout, int outFd,
                        gdi::MonoBitmap& keep) {
    std::vector<iovec> pieces;
    pieces.reserve(chunks.rowsPerChunk());
    const auto rowOf = [&](std::size_t k) { return keep.row(std::int32_t(chunks.begin() + k)); };
    while (chunks.next(rowOf)) {
        pieces.clear();
        for (std::size_t k = chunks.rows(); k-- > 0;) {
            std::uint8_t* at = rowOf(k);
            std::memset(at + layout.rowBytes, kRowFillByte, layout.fillBytes);
            pieces.push_back({at, layout.paddedRow});
        }
        if (!writevFully(outFd, pieces)) {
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
    // The temporary picture's "colours used" field is 0: as many as one bit allows.
    const auto shape = picture::bmpShape(layout.width, layout.height, 1, 2, 0);
    if (!shape) {
        return false;
    }
    const auto header = picture::monoBmpHeader(*shape, PaletteColour{paletteBackColor},
                                               PaletteColour{paletteForeColor});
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
        // Its pages are made from the top while the rows are read in from the bottom.
        gdi::preparePictureMemory(std::size_t(bid.layout.imageSize));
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
        keep->backColour = values.PaletteBackColor;
        keep->foreColour = values.PaletteForeColor;
    }
    return ConvertOutcome::Converted;
}

void preparePictureOf(const std::string& path) {
    const BidCheck check = openBidFile(path);
    if (check.outcome == ConvertOutcome::Accepted) {
        gdi::preparePictureMemory(std::size_t(check.bid.layout.imageSize));
    }
}

} // namespace tavo
