#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <sys/types.h>
#include <sys/uio.h>
#include <utility>

namespace tavo {

// Owns a POSIX file descriptor and closes it when it goes.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        reset(std::exchange(other.m_fd, -1));
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { reset(); }

    int get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }
    void reset(int fd = -1);
    // Closes now and reports whether the close succeeded (a late write error shows here).
    bool close();

private:
    int m_fd = -1;
};

// Reads exactly size bytes at offset; false on an error or an early end of file.
bool preadFully(int fd, void* buffer, std::size_t size, off_t offset);
// Writes all bytes, retrying short writes and interruptions.
bool writeFully(int fd, const void* buffer, std::size_t size);
// Reads the bytes at offset into the pieces in order, as many calls as it takes (preadv),
// resuming after short reads; false on an error or an early end of file. Pieces are used up.
bool preadvFully(int fd, std::span<iovec> pieces, off_t offset);
// Writes the bytes of the pieces in order (writev), resuming after short writes; the pieces
// are used up.
bool writevFully(int fd, std::span<iovec> pieces);
// Copies what is left to read from one descriptor to the other, a buffer at a time.
bool copyAll(int from, int to);
// Copies size bytes of from, starting at offset, to the current position of to: in the kernel
// where it can, else through a buffer.
bool copyRange(int from, off_t offset, std::size_t size, int to);

} // namespace tavo
