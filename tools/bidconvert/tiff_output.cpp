#include "platform/posix/unique_fd.h"
#include "tools/bidconvert/formats.h"
#include "tools/bidconvert/g4_encode.h"
#include "tools/bidconvert/metadata.h"
#include "tools/bidconvert/tiff_setup.h"
#include "tools/cli/standard_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <tiffio.h>
#include <unistd.h>

namespace tavo::bidconvert {

namespace {

std::uint16_t colourMapEntry(std::uint32_t rgb, int shift) {
    return std::uint16_t(((rgb >> shift) & 0xFF) * 257);
}

bool setColours(TIFF* tiff, const PageStyle& style) {
    if (style.blackOnWhite() || style.whiteOnBlack()) {
        return TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC,
                            style.blackOnWhite() ? PHOTOMETRIC_MINISWHITE
                                                 : PHOTOMETRIC_MINISBLACK) != 0;
    }
    std::uint16_t red[2] = {colourMapEntry(style.back, 16), colourMapEntry(style.fore, 16)};
    std::uint16_t green[2] = {colourMapEntry(style.back, 8), colourMapEntry(style.fore, 8)};
    std::uint16_t blue[2] = {colourMapEntry(style.back, 0), colourMapEntry(style.fore, 0)};
    return TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE) != 0 &&
           TIFFSetField(tiff, TIFFTAG_COLORMAP, red, green, blue) != 0;
}

// What a page says of where it comes from: the date, the document (the file's title) and the
// page's own input.
bool setFacts(TIFF* tiff, Pages& pages, std::size_t page, const FileFacts& facts) {
    const std::string pageName = titleOf(pages.name(page));
    return TIFFSetField(tiff, TIFFTAG_SOFTWARE, kProducer) != 0 &&
           TIFFSetField(tiff, TIFFTAG_DATETIME, tiffDate(facts.made).c_str()) != 0 &&
           (facts.title.empty() ||
            TIFFSetField(tiff, TIFFTAG_DOCUMENTNAME, facts.title.c_str()) != 0) &&
           (pageName.empty() || TIFFSetField(tiff, TIFFTAG_PAGENAME, pageName.c_str()) != 0);
}

bool writePage(TIFF* tiff, Pages& pages, std::size_t page, const PageStyle& style,
               const FileFacts& facts) {
    const BidLayout& layout = pages.layout(page);
    const bool described =
        setGroup4Fields(tiff, layout) &&
        TIFFSetField(tiff, TIFFTAG_XRESOLUTION, float(style.dpi)) != 0 &&
        TIFFSetField(tiff, TIFFTAG_YRESOLUTION, float(style.dpi)) != 0 &&
        TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH) != 0 &&
        setFacts(tiff, pages, page, facts) && setColours(tiff, style) &&
        (pages.size() == 1 || (TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE) != 0 &&
                               TIFFSetField(tiff, TIFFTAG_PAGENUMBER, std::uint16_t(page),
                                            std::uint16_t(pages.size())) != 0));
    if (!described) {
        return false;
    }
    // The strip is coded here, several times faster than libtiff's coder does it, and handed
    // to libtiff as it comes.
    G4Encoder encoder(layout.width, [tiff](const std::uint8_t* data, std::size_t size) {
        return TIFFWriteRawStrip(tiff, 0, const_cast<std::uint8_t*>(data), tmsize_t(size)) ==
               tmsize_t(size);
    });
    const bool read =
        pages.readRows(page, [&](const std::uint8_t* bits) { return encoder.addRow(bits); });
    return read && encoder.finish() && TIFFWriteDirectory(tiff) != 0;
}

// Writes the file into fd, which must be a regular file open for reading and writing and
// positioned at its start: each directory is written after its page, and linking the next
// one reads it back.
bool writeSeekable(Pages& pages, const PageStyle& style, const FileFacts& facts, int fd) {
    quietLibtiff();
    const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0); // TIFFClose closes the descriptor it has
    TIFF* tiff = own >= 0 ? TIFFFdOpen(own, "output", "w") : nullptr;
    if (!tiff) {
        if (own >= 0) {
            ::close(own);
        }
        return false;
    }
    bool written = true;
    for (std::size_t page = 0; page < pages.size() && written; ++page) {
        written = writePage(tiff, pages, page, style, facts);
    }
    TIFFClose(tiff);
    return written;
}

} // namespace

bool writeTiff(Pages& pages, const PageStyle& style, const FileFacts& facts, int fd) {
    struct stat info {};
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::lseek(fd, 0, SEEK_CUR) == 0 &&
        flags >= 0 && (flags & O_ACCMODE) == O_RDWR && (flags & O_APPEND) == 0) {
        return writeSeekable(pages, style, facts, fd);
    }
    // Anything else (a pipe, a device, a FIFO, standard output) gets the file once it is
    // complete, from an unnamed file.
    UniqueFd scratch = cli::unnamedFile();
    return scratch && writeSeekable(pages, style, facts, scratch.get()) &&
           ::lseek(scratch.get(), 0, SEEK_SET) == 0 && copyAll(scratch.get(), fd);
}

} // namespace tavo::bidconvert
