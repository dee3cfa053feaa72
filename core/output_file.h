#pragma once

#include <functional>
#include <string>

namespace tavo {

enum class SaveResult {
    Saved,
    Refused, // the target is the open picture's BID file, or another BID file (mayOverwrite)
    Failed,  // the folder or the file could not be written (full disk, no permission, a file
             // marked read-only ...)
};

// Writes a file the user named as output, through writeOutputFile: a regular file is
// replaced by a new file in its folder renamed over it once complete, so that a failed save
// leaves it exactly as it was, with its permissions, owner and group kept; a link keeps
// pointing at its replaced target; a device or FIFO is written into; a new file gets the
// user's default permissions. What mayOverwrite refuses (bidFile under any name, any file that
// looks like a BID file) is never written over, nor is a file marked read-only. The writer
// gets the descriptor to fill and returns false to give up.
SaveResult saveOutputFile(const std::string& target, const std::string& bidFile,
                          const std::function<bool(int fd)>& writer);

// Copies the whole of the file source into fd, in the kernel where it can.
bool copyFileInto(const std::string& source, int fd);

} // namespace tavo
