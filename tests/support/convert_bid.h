#pragma once

#include "core/bid_convert.h"

namespace tavo::test {

// Converts BidFileName into the temporary picture: the check and the writing one after the
// other, as the window takes them.
inline ConvertOutcome ConvertBidFile(SharedValues& values) {
    const BidCheck check = acceptBidFile(values);
    if (check.outcome != ConvertOutcome::Accepted) {
        return check.outcome;
    }
    return writeTemporaryPicture(values, check.bid);
}

} // namespace tavo::test
