/*
 * Fills a uniquely named sibling of the target, closes it and then gives it the target's name; a
 * failure return after its creation unlinks it first.
 */
#include "platform/posix/scratch_file.h"

#include "platform/posix/unique_fd.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tavo {

bool replaceScratchFile(const std::string& target, mode_t mode,
                        const std::function<bool(int fd)>& writer) {
    std::string pattern = target + ".XXXXXX";
    // mkostemp overwrites the six X's in this buffer, which then holds the real name.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    UniqueFd fd(::mkostemp(name.data(), O_CLOEXEC));
    if (!fd) {
        return false;
    }
    const bool written = ::fchmod(fd.get(), mode) == 0 && writer(fd.get());
    // Closed before the swap, since a delayed write error may only show here.
    const bool closed = fd.close();
    if (!written || !closed) {
        ::unlink(name.data());
        return false;
    }
    if (::renameat2(AT_FDCWD, name.data(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
        ::unlink(name.data()); // now the old content
        return true;
    }
    if (::rename(name.data(), target.c_str()) != 0) {
        ::unlink(name.data());
        return false;
    }
    return true;
}

} // namespace tavo
