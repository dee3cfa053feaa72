#pragma once

#include "platform/posix/unique_fd.h"

namespace tavo::bidtobmp {

// Standard input as a file that can be read at any offset: itself when it is a regular file,
// else a copy in an unnamed file of the temporary folder that goes when it is closed (so an
// interruption leaves nothing behind). Empty when standard input cannot be read or copied.
UniqueFd standardInputAsFile();

} // namespace tavo::bidtobmp
