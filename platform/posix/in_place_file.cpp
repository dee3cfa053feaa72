#include "platform/posix/in_place_file.h"

#include "platform/posix/unique_fd.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavo {

std::optional<bool> writeIntoRegularFile(const std::string& path, const FileWriter& writer) {
    // O_NONBLOCK: opening a FIFO that no one reads must not wait; it is refused below.
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!fd) {
        // Missing, or a link: not a file to write into. Anything else is a failure.
        return errno == ENOENT || errno == ELOOP ? std::nullopt : std::optional(false);
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0 || !writer(fd.get())) {
        return false;
    }
    const off_t end = ::lseek(fd.get(), 0, SEEK_CUR);
    return end >= 0 && ::ftruncate(fd.get(), end) == 0 && fd.close();
}

} // namespace tavo
