#pragma once

#include "core/bid_header.h"
#include "core/shared_values.h"
#include "platform/posix/unique_fd.h"

#include <string>

namespace tavo {

enum class ConvertOutcome {
    Accepted,   // the file has been checked and may be converted; nothing written yet
    Converted,  // the temporary picture has been written
    NoFile,     // BidFileName was empty: nothing done, nothing to report
    NotBidFile, // the header was refused: "BIDﾌｧｲﾙではありません"
    Unreadable, // missing, not a regular file, too short, or the output could not be written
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

// Writes the BMP picture of an opened BID file to outFd from its first byte on, front to back,
// so outFd may be a pipe. Buffers stay a few MiB whatever the size of the picture.
bool writeBmp(const OpenedBid& bid, std::uint32_t paletteBackColor, std::uint32_t paletteForeColor,
              int outFd);

// Converts BidFileName into the temporary picture TempFolder + TempFileName and sets
// PictureWidth and PictureHeight. Nothing is touched unless the file is accepted; a failure
// while writing leaves the earlier temporary picture as it was. It is the two steps below one
// after the other; callers that show a busy pointer from the acceptance on take them apart.
ConvertOutcome ConvertBidFile(SharedValues& values);

// The first step: checks BidFileName. NoFile when it is empty, else openBidFile's outcome
// (NotBidFile, Unreadable or Accepted).
BidCheck acceptBidFile(const SharedValues& values);

// The second step: writes the temporary picture of an accepted file and sets PictureWidth and
// PictureHeight. Converted, or Unreadable when the temporary picture cannot be written.
ConvertOutcome writeTemporaryPicture(SharedValues& values, const OpenedBid& bid);

} // namespace tavo
