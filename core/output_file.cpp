/*
 * Saves an output under a name the user chose. Two checks on the existing target come first; then
 * writeOutputFile does the work, with the caller's writer supplying the bytes. A protected picture
 * ends in Refused, a target without write permission in Failed.
 */
#include "core/output_file.h"

#include "core/overwrite_rule.h"
#include "platform/posix/atomic_file.h"
#include "platform/posix/unique_fd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tavo {

SaveResult saveOutputFile(const std::string& target, const std::string& bidFile,
                          const std::function<bool(int fd)>& writer) {
    std::vector<FileIdentity> kept;
    if (const auto picture = identityOf(bidFile)) {
        kept.push_back(*picture);
    }
    // Comparing the names as well covers a bidFile that cannot be looked up, which leaves kept
    // empty.
    if (target == bidFile || mayOverwrite(target, kept) != Overwrite::Allowed) {
        return SaveResult::Refused;
    }
    // A file marked read-only is not replaced, by its owner or by root either.
    struct stat existing {};
    // access alone would let root through, hence the mode bits: 0444 & 0222 is 0, so that file
    // fails.
    if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) &&
        ((existing.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0)) {
        return SaveResult::Failed;
    }
    return writeOutputFile(target, defaultFileMode(), writer) ? SaveResult::Saved
                                                              : SaveResult::Failed;
}

bool copyFileInto(const std::string& source, int fd) {
    UniqueFd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (!in || ::fstat(in.get(), &info) != 0) {
        return false;
    }
    return copyRange(in.get(), 0, std::size_t(info.st_size), fd);
}

} // namespace tavo
