#include "platform/posix/in_place_file.h"

#include "platform/posix/unique_fd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavo {

std::optional<bool> writeIntoRegularFile(const std::string& path, const FileWriter& writer) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    // Should something else have taken the name meanwhile, it is not written into: O_NONBLOCK
    // (no matter to a regular file) keeps a FIFO from waiting, and fstat tells what was opened.
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!fd || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || !writer(fd.get())) {
        return false;
    }
    const off_t end = ::lseek(fd.get(), 0, SEEK_CUR);
    return end >= 0 && ::ftruncate(fd.get(), end) == 0 && fd.close();
}

} // namespace tavo
