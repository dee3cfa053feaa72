#pragma once

#include "platform/picture/colour.h"

#include <cstdint>
#include <string>

namespace tavo {

enum class PaletteWrite {
    Written,
    Missing, // no file of that name
    NotOurs, // a link, not a regular file, another user's, linked elsewhere, or not the picture
    Failed,  // could not be opened for writing or written
};

// Writes the two palette entries of the temporary picture in place, at bytes 54 and 58, each
// least significant byte first; nothing else of the file changes. The file is opened without
// following a link and only written when it is a regular file of this user with one name, of
// the expected size, that begins like a BMP: a file put in its place is left alone.
PaletteWrite writeTempPalette(const std::string& path, std::uint64_t expectedSize,
                              PaletteColour back, PaletteColour fore);

} // namespace tavo
