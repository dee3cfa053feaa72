#pragma once

#include <functional>
#include <string>
#include <sys/types.h>

namespace tavo {

// Writes a file through a new, unpredictably named file in the same folder that is renamed
// over the target only when everything was written. A failure leaves the target as it was,
// and a link at the target's name is replaced, never followed.
// The writer gets the descriptor of the new file and returns false to give up.
// mode is applied to the new file (the umask is not consulted for 0600).
bool writeFileAtomically(const std::string& target, mode_t mode,
                         const std::function<bool(int fd)>& writer);

// The permissions a newly created user file gets: 0666 less the process's umask.
mode_t defaultFileMode();

} // namespace tavo
