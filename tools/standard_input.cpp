/*
 * Makes standard input readable at any offset for bidtobmp. A regular file is passed on as a
 * duplicate descriptor, and anything else is copied to its end into a temporary file without a
 * name. Failures come back as an empty UniqueFd, with no message printed.
 */
#include "tools/standard_input.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tavo::bidtobmp {

namespace {

std::string temporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    return folder && *folder ? folder : "/tmp";
}

// A file with no name: O_TMPFILE where the file system has it, else a name removed at once.
UniqueFd unnamedFile() {
    const std::string folder = temporaryFolder();
    // Mode 0600 keeps the copied picture from other users.
    UniqueFd fd(::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (fd) {
        return fd;
    }
    std::string pattern = folder + "/bidtobmp-XXXXXX";
    // The fallback for file systems without O_TMPFILE; fd is still empty if this fails too.
    fd.reset(::mkostemp(pattern.data(), O_CLOEXEC));
    if (fd) {
        ::unlink(pattern.c_str());
    }
    return fd;
}

bool copyAll(int from, int to) {
    std::vector<char> buffer(std::size_t(1) << 16);
    while (true) {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        // A signal that came before any data is no failure, so the read is tried again.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return false;
        }
        // Zero bytes mean the end of input, so an empty input succeeds with an empty copy.
        if (got == 0) {
            return true;
        }
        // Only the got bytes are valid; the rest of the buffer may hold an earlier read.
        if (!writeFully(to, buffer.data(), std::size_t(got))) {
            return false;
        }
    }
}

} // namespace

UniqueFd standardInputAsFile() {
    struct stat info {};
    if (::fstat(STDIN_FILENO, &info) != 0) {
        return {};
    }
    if (S_ISREG(info.st_mode)) {
        return UniqueFd(::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0));
    }
    UniqueFd copy = unnamedFile();
    // On a failed copy the descriptor closes on return, and the partial file goes with it.
    if (!copy || !copyAll(STDIN_FILENO, copy.get())) {
        return {};
    }
    return copy;
}

} // namespace tavo::bidtobmp
