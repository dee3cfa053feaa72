#pragma once

#include "platform/posix/unique_fd.h"

namespace tavo::cli {

// Standard input as a file that can be read at any offset: itself when it is a regular file,
// else a copy in an unnamed file of the temporary folder that goes when it is closed (so an
// interruption leaves nothing behind). Empty when standard input cannot be read or copied.
UniqueFd standardInputAsFile();

// A new file with no name in the temporary folder ($TMPDIR, else /tmp): O_TMPFILE where the
// file system has it, else a name removed at once. It goes when it is closed.
UniqueFd unnamedFile();

} // namespace tavo::cli
