/*
 * Moves whole byte counts through POSIX descriptors, whose calls may transfer less than asked or
 * be interrupted by a signal, and closes the descriptors UniqueFd owns. The vectored read and
 * write share one resuming loop, while the two copy functions build on the plain full read and
 * write. False may come after part of the bytes have moved, so a caller must treat the destination
 * as incomplete.
 */
#include "platform/posix/unique_fd.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <unistd.h>
#include <vector>

namespace tavo {

namespace {

// One preadv or writev call refuses more than IOV_MAX pieces, so longer lists go in several calls.
constexpr std::size_t kMostPieces = std::min<std::size_t>(IOV_MAX, 1024);

// Moves the bytes of the pieces in order by transfer(pieces, count, done) (a preadv or a
// writev, done the bytes moved so far), resuming after partial transfers. Moving nothing is
// a failure: the file ended early, or the disk is full.
template <typename Transfer> bool transferPieces(std::span<iovec> pieces, Transfer transfer) {
    std::size_t first = 0;
    off_t done = 0;
    for (;;) {
        // Without this skip, a call given only empty pieces would move 0 bytes and be taken for a
        // failure.
        while (first < pieces.size() && pieces[first].iov_len == 0) {
            ++first; // empty pieces move nothing
        }
        if (first == pieces.size()) {
            return true;
        }
        const int count = int(std::min(kMostPieces, pieces.size() - first));
        ssize_t moved = transfer(pieces.data() + first, count, done);
        if (moved < 0 && errno == EINTR) {
            continue;
        }
        if (moved <= 0) {
            return false;
        }
        done += moved;
        // Uses up the pieces by what was moved: with pieces of 10 and 20 bytes and 15 moved, the
        // first is passed over and the second keeps 15 bytes, starting 5 further in.
        while (moved > 0) {
            iovec& piece = pieces[first];
            const auto used = std::min<std::size_t>(std::size_t(moved), piece.iov_len);
            piece.iov_base = static_cast<char*>(piece.iov_base) + used;
            piece.iov_len -= used;
            moved -= ssize_t(used);
            if (piece.iov_len == 0) {
                ++first;
            }
        }
    }
}

} // namespace

void UniqueFd::reset(int fd) {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
    m_fd = fd;
}

bool UniqueFd::close() {
    if (m_fd < 0) {
        return true;
    }
    // The member is emptied before the result is known, so the destructor cannot close the same
    // number again after it may have been reused.
    const int result = ::close(std::exchange(m_fd, -1));
    return result == 0;
}

bool preadFully(int fd, void* buffer, std::size_t size, off_t offset) {
    auto* out = static_cast<unsigned char*>(buffer);
    while (size > 0) {
        const ssize_t got = ::pread(fd, out, size, offset);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        out += got;
        size -= static_cast<std::size_t>(got);
        offset += got;
    }
    return true;
}

bool writeFully(int fd, const void* buffer, std::size_t size) {
    const auto* in = static_cast<const unsigned char*>(buffer);
    while (size > 0) {
        const ssize_t put = ::write(fd, in, size);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return false;
        }
        in += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

bool preadvFully(int fd, std::span<iovec> pieces, off_t offset) {
    return transferPieces(pieces, [fd, offset](const iovec* at, int count, off_t done) {
        return ::preadv(fd, at, count, offset + done);
    });
}

bool writevFully(int fd, std::span<iovec> pieces) {
    return transferPieces(
        pieces, [fd](const iovec* at, int count, off_t) { return ::writev(fd, at, count); });
}

bool copyAll(int from, int to) {
    std::vector<char> buffer(std::size_t(1) << 20);
    for (;;) {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // Here 0 is the normal end of the input, unlike in preadFully, where the size is known
        // beforehand.
        if (got <= 0) {
            return got == 0;
        }
        if (!writeFully(to, buffer.data(), std::size_t(got))) {
            return false;
        }
    }
}

bool copyRange(int from, off_t offset, std::size_t size, int to) {
    while (size > 0) {
        // The kernel advances offset itself, and the null pointer makes it use and advance the
        // position of to, so the buffered loop can take over after a partial copy.
        const ssize_t copied = ::copy_file_range(from, &offset, to, nullptr, size, 0);
        if (copied > 0) {
            size -= std::size_t(copied);
            continue;
        }
        if (copied < 0 && errno == EINTR) {
            continue;
        }
        // A result of 0 does not set errno, so it is tested first. If the file really ended early,
        // preadFully below then reports the failure.
        if (copied == 0 || errno == EXDEV || errno == ENOSYS || errno == EINVAL ||
            errno == EOPNOTSUPP) {
            break; // the rest the plain way
        }
        return false;
    }
    std::vector<char> buffer(std::min(size, std::size_t(1) << 20));
    while (size > 0) {
        const std::size_t part = std::min(size, buffer.size());
        if (!preadFully(from, buffer.data(), part, offset) ||
            !writeFully(to, buffer.data(), part)) {
            return false;
        }
        offset += off_t(part);
        size -= part;
    }
    return true;
}

} // namespace tavo
