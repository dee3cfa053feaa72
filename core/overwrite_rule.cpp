/*
 * Decides whether an output path may be written, from what the path leads to. mayOverwrite
 * compares device and inode with the caller's kept files, then reads the start of a regular file
 * for the signature.
 */
#include "core/overwrite_rule.h"

#include "core/bid_header.h"
#include "platform/posix/unique_fd.h"

#include <algorithm>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace tavo {

namespace {

FileIdentity identityIn(const struct stat& info) {
    return {info.st_dev, info.st_ino};
}

bool startsWithBidSignature(int fd) {
    char header[kBidHeaderSize] = {};
    // An empty file or a failed read leaves got at 0 or below and so counts as having no
    // signature.
    const ssize_t got = ::pread(fd, header, sizeof header, 0);
    return got > 0 && hasBidSignature(firstLine(std::string_view(header, std::size_t(got))));
}

} // namespace

std::optional<FileIdentity> identityOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return identityIn(info);
}

std::optional<FileIdentity> identityOf(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return std::nullopt;
    }
    return identityIn(info);
}

Overwrite mayOverwrite(const std::string& path, std::span<const FileIdentity> kept) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return Overwrite::Allowed; // nothing there to keep
    }
    // Tested before the file type, so a kept device or FIFO is refused too.
    if (std::find(kept.begin(), kept.end(), identityIn(info)) != kept.end()) {
        return Overwrite::KeptFile;
    }
    if (!S_ISREG(info.st_mode)) {
        return Overwrite::Allowed; // a device or FIFO is never opened here: that could change it
    }
    // O_NONBLOCK keeps this from hanging if the path has become a FIFO since the stat.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    return fd && startsWithBidSignature(fd.get()) ? Overwrite::BidFile : Overwrite::Allowed;
}

} // namespace tavo
