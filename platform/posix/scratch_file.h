#pragma once

#include <functional>
#include <string>
#include <sys/types.h>

namespace tavo {

// Replaces a working file whose content only matters while the program runs (such as the
// temporary picture), with the same safety as writeFileAtomically: the new content goes into
// a new, unpredictably named file in the same folder, which takes the target's name only when
// everything was written; a failure leaves the target as it was.
// The names are exchanged rather than renamed over: renaming over a file makes some file
// systems (ext4) write the new file out to disk at once, which for a picture-sized file costs
// far more than writing it, and the old content is then deleted without ever being written.
// Where the exchange is not available (or the target is missing) the new file is renamed.
bool replaceScratchFile(const std::string& target, mode_t mode,
                        const std::function<bool(int fd)>& writer);

} // namespace tavo
