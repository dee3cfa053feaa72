#pragma once

#include "core/bid_convert.h"

#include <string>

namespace tavo::cli {

// Opens one input ("-" is standard input) and checks it is a BID file that holds all its
// rows. On a failure the message naming the input has been printed and the exit status is
// given (kExitNotBid or kExitUnreadable); else kExitOk, with bid open.
int openInput(const std::string& input, OpenedBid& bid);

} // namespace tavo::cli
