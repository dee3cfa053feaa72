#pragma once

#include <functional>
#include <string>

namespace tavo {

enum class SaveResult {
    Saved,
    Refused, // the target is the open picture's BID file, or another BID file
    Failed,  // the folder or the file could not be written (full disk, no permission, a file
             // marked read-only ...)
};

// Writes a file the user named as output: through a new file in the target's folder that is
// renamed over the target only once it is complete, so that a failed save leaves an existing
// file exactly as it was. A target that is the same file as bidFile, or that holds a BID
// file, is never written over, nor is a file marked read-only. A replaced file keeps its
// permissions; a new one gets the user's default ones. The writer gets the new file's descriptor
// and returns false to give up.
SaveResult saveOutputFile(const std::string& target, const std::string& bidFile,
                          const std::function<bool(int fd)>& writer);

// Copies the whole of the file source into fd, in the kernel where it can.
bool copyFileInto(const std::string& source, int fd);

} // namespace tavo
