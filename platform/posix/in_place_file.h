#pragma once

#include "platform/posix/atomic_file.h"

#include <optional>
#include <string>

namespace tavo {

// Writes new content into an existing regular file at path, keeping the file itself (its
// inode, so that a program holding it open reads the new content through its descriptor):
// the writer fills it from the start and the file is then cut to what was written. A link at
// path is followed to the file it ends at, which is written into, so the link stays a link.
// Nothing when path does not reach a regular file (it is then untouched); else whether
// everything was written (false too when it may not be opened). A failure part-way leaves the
// file cut short or mixed: for outputs whose reader asked for exactly this file, such as
// thumbnails.
std::optional<bool> writeIntoRegularFile(const std::string& path, const FileWriter& writer);

} // namespace tavo
