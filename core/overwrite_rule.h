#pragma once

#include <optional>
#include <span>
#include <string>
#include <sys/types.h>

namespace tavo {

// Which file a name or a descriptor leads to (links followed): its device and inode.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};
std::optional<FileIdentity> identityOf(const std::string& path);
std::optional<FileIdentity> identityOf(int fd);

enum class Overwrite {
    Allowed,
    KeptFile, // one of the files the caller keeps: the open picture, a tool's inputs
    BidFile,  // a regular file whose first line carries the BID signature
};

// Whether an output may be written at path, for every command and tool that writes a file the
// user named. Never over a kept file, whatever name or link leads to it; never over a file
// that looks like a BID file, whatever its size fields say: nothing here writes BID files, so
// such a file is somebody's picture. Anything else may be written: no file, another file, a
// device or FIFO (these are not read).
Overwrite mayOverwrite(const std::string& path, std::span<const FileIdentity> kept = {});

} // namespace tavo
