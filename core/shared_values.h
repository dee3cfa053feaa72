#pragma once

#include "platform/picture/colour.h"

#include <cstdint>
#include <string>

namespace tavo {

// The values the windows share while the program runs. One instance lives in the main
// window and is handed by reference to whatever needs it.
struct SharedValues {
    std::string BidFileName;       // the BID file being opened or shown; empty when none
    std::string TempFolder;        // always ends with "/"
    std::string TempFileName;      // the temporary picture is TempFolder + TempFileName
    std::int32_t PictureWidth = 0; // a multiple of 8; 0 until a picture has been converted
    std::int32_t PictureHeight = 0;
    PaletteColour PaletteBackColor{0x00FFFFFF}; // the picture's palette entries 0 and 1
    PaletteColour PaletteForeColor{0x00000000};
    ScreenColour DrawBackColor{0}; // the work surface's background and drawing colour
    ScreenColour DrawForeColor{0};
    float StartX = 0, StartY = 0, EndX = 0, EndY = 0; // last press and drag on the work surface
    std::string SaveMode;                             // "CUT", "LINE" or "BMP" after the first save

    std::string tempPath() const { return TempFolder + TempFileName; }
};

} // namespace tavo
