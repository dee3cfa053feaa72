#pragma once

#include "core/bid_header.h"
#include "core/shared_values.h"
#include "platform/picture/mono_bmp.h"
#include "platform/posix/unique_fd.h"

#include <string>

namespace tavo {

enum class ConvertOutcome {
    Accepted,    // the file has been checked and may be converted; nothing written yet
    Converted,   // the temporary picture has been written
    NoFile,      // BidFileName was empty: nothing done, nothing to report
    NotBidFile,  // the header was refused: "BIDﾌｧｲﾙではありません"
    Unreadable,  // missing, not a regular file, too short, or the output could not be written
    OutOfMemory, // no memory for the picture's rows: nothing written, "メモリが足りません"
};

// A BID file whose header has been accepted and whose length holds all its rows.
struct OpenedBid {
    UniqueFd fd;
    BidLayout layout;
};

// Opens and checks a BID file without writing anything. outcome is Accepted when the file
// can be converted.
struct BidCheck {
    ConvertOutcome outcome = ConvertOutcome::Unreadable;
    OpenedBid bid;
};
BidCheck openBidFile(const std::string& path);
// The same for a file opened already; it must be a regular file (it is read at offsets).
BidCheck checkBidFile(UniqueFd fd);

// Writes the BMP picture of an opened BID file to outFd from its first byte on, front to back,
// so outFd may be a pipe. Buffers stay a few MiB whatever the size of the picture, unless
// keep is given: then keep receives the picture's rows as they are written, exactly as
// reading the BMP back would give them (may throw std::bad_alloc).
bool writeBmp(const OpenedBid& bid, std::uint32_t paletteBackColor, std::uint32_t paletteForeColor,
              int outFd, gdi::MonoBitmap* keep = nullptr);

// Converting BidFileName into the temporary picture TempFolder + TempFileName goes in two
// steps, so that callers can show a busy pointer from the acceptance on. Nothing is touched
// unless the file is accepted; a failure while writing leaves the earlier temporary picture as
// it was.
// The first step: checks BidFileName. NoFile when it is empty, else openBidFile's outcome
// (NotBidFile, Unreadable or Accepted).
BidCheck acceptBidFile(const SharedValues& values);

// The second step: writes the temporary picture of an accepted file and sets PictureWidth and
// PictureHeight. Converted, or Unreadable when the temporary picture cannot be written.
// With keep, the converted picture is also given as reading the temporary picture back would
// give it, so that it need not be read again; OutOfMemory, before anything is written, when
// there is no memory for it.
ConvertOutcome writeTemporaryPicture(SharedValues& values, const OpenedBid& bid,
                                     picture::MonoPicture* keep = nullptr);

// Starts making the memory of the picture in the BID file at path, for a conversion that
// keeps its rows and is still to come, while the program gets ready for it (see
// gdi::preparePictureMemory); nothing when the file is no BID file. Drop what no conversion
// took with gdi::dropPreparedPictureMemory.
void preparePictureOf(const std::string& path);

} // namespace tavo
