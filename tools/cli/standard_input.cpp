/*
 * Gives standard input as a descriptor that can be read at any offset, copying it to a nameless
 * temporary file when it is a pipe or a terminal.
 */
#include "tools/cli/standard_input.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tavo::cli {

namespace {

std::string temporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    return folder && *folder ? folder : "/tmp";
}

} // namespace

UniqueFd unnamedFile() {
    const std::string folder = temporaryFolder();
    UniqueFd fd(::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (fd) {
        return fd;
    }
    // Has to be a writable string, as mkostemp puts the name it chose in place of the X
    // characters.
    std::string pattern = folder + "/.tavo-XXXXXX";
    fd.reset(::mkostemp(pattern.data(), O_CLOEXEC));
    if (fd) {
        ::unlink(pattern.c_str());
    }
    return fd;
}

UniqueFd standardInputAsFile() {
    struct stat info {};
    if (::fstat(STDIN_FILENO, &info) != 0) {
        return {};
    }
    if (S_ISREG(info.st_mode)) {
        // A duplicate, so closing the result leaves descriptor 0 open.
        return UniqueFd(::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0));
    }
    UniqueFd copy = unnamedFile();
    if (!copy || !copyAll(STDIN_FILENO, copy.get())) {
        return {};
    }
    return copy;
}

} // namespace tavo::cli
