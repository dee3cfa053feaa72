/*
 * Prepares libtiff for one-bit Group 4 pages; colours and resolution are left to the caller.
 */
#include "tools/bidconvert/tiff_setup.h"

namespace tavo::bidconvert {

void quietLibtiff() {
    // The handlers are global to libtiff, so this silences every open TIFF, not one handle.
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
}

bool setGroup4Fields(TIFF* tiff, const BidLayout& layout) {
    // Stops at the first field refused. Rows per strip equal to the height puts the whole picture
    // in strip 0, where writePage sends its coded bytes.
    return TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, std::uint32_t(layout.width)) != 0 &&
           TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, std::uint32_t(layout.height)) != 0 &&
           TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 1) != 0 &&
           TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1) != 0 &&
           TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) != 0 &&
           TIFFSetField(tiff, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB) != 0 &&
           TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4) != 0 &&
           TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, std::uint32_t(layout.height)) != 0;
}

} // namespace tavo::bidconvert
