#pragma once

#include <functional>
#include <string>
#include <sys/types.h>

namespace tavo {

// The writer gets the descriptor of the file to fill, positioned at its start, and returns
// false to give up. A writer that throws gives up too: the exception goes on to the caller
// once the new file is gone.
using FileWriter = std::function<bool(int fd)>;

// Every writer below fills a new file beside the target, hidden and named as ours
// (".tavo-save-" and six random characters), made exclusively and locked (flock) while it is
// written, so that a writer that is killed leaves no file the user sees. Before making its
// own, a writer removes the files of that name in the folder that are this user's regular
// files and that nobody holds locked: what killed writers left.
//
// Writes a file through a new, unpredictably named file in the same folder that is renamed
// over the target only when everything was written. A failure leaves the target as it was,
// and a link at the target's name is replaced, never followed: for the program's own files.
// mode is applied to the new file (the umask is not consulted for 0600).
bool writeFileAtomically(const std::string& target, mode_t mode, const FileWriter& writer);

// Replaces a working file whose content only matters while the program runs (such as the
// temporary picture), with the same safety as writeFileAtomically: the new content goes into
// a new, unpredictably named file in the same folder, which takes the target's name only when
// everything was written; a failure leaves the target as it was.
// The names are exchanged rather than renamed over: renaming over a file makes some file
// systems (ext4) write the new file out to disk at once, which for a picture-sized file costs
// far more than writing it, and the old content is then deleted without ever being written.
// Where the exchange is not available (or the target is missing) the new file is renamed.
bool replaceScratchFile(const std::string& target, mode_t mode, const FileWriter& writer);

// Writes a file the user named as an output, as a careful command-line tool does:
//  - an existing character device or FIFO (also one reached through links, such as
//    /dev/stdout) is written into, never replaced;
//  - a link is followed to its final target, which is replaced by a new file written beside
//    it and renamed over it, so the link stays a link;
//  - a replaced regular file keeps its permission bits, and its owner and group as far as
//    this user may set them; a new file gets newFileMode;
//  - anything else that exists (a folder, a block device, a socket) is refused.
// A failure leaves an existing target as it was, and errno saying why (EISDIR for a folder,
// EINVAL for anything else that is refused; for the writer's own failure, what it left).
bool writeOutputFile(const std::string& target, mode_t newFileMode, const FileWriter& writer);

// The permissions a newly created user file gets: 0666 less the process's umask.
mode_t defaultFileMode();

// Removes the new file that one of the writers above is filling, if any.
// Only async-signal-safe calls: for a signal handler that ends the program.
void removePartialFile();

} // namespace tavo
