#pragma once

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
    std::uint32_t PaletteBackColor = 0x00FFFFFF; // palette order: blue in the low byte
    std::uint32_t PaletteForeColor = 0x00000000;
    std::uint32_t DrawBackColor = 0; // screen order: red in the low byte
    std::uint32_t DrawForeColor = 0;
    float StartX = 0, StartY = 0, EndX = 0, EndY = 0; // last press and drag on the work surface
    std::string SaveMode;                             // "CUT", "LINE" or "BMP" after the first save

    std::string tempPath() const { return TempFolder + TempFileName; }
};

// Palette order (blue low) and screen order (red low) differ by swapping the outer bytes.
constexpr std::uint32_t swapRedBlue(std::uint32_t colour) {
    return (colour & 0x0000FF00u) | ((colour & 0xFFu) << 16) | ((colour >> 16) & 0xFFu);
}

} // namespace tavo
