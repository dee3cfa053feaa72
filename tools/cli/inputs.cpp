/*
 * Opens one input, named or standard, and turns the result of its check into an exit status and a
 * message.
 */
#include "tools/cli/inputs.h"

#include "core/texts.h"
#include "tools/cli/command_line.h"
#include "tools/cli/standard_input.h"

namespace tavo::cli {

int openInput(const std::string& input, OpenedBid& bid) {
    BidCheck check =
        input == kStandardStream ? checkBidFile(standardInputAsFile()) : openBidFile(input);
    if (check.outcome == ConvertOutcome::NotBidFile) {
        return fail(kExitNotBid, input, texts::NotBidFile);
    }
    // All other failures share one text and status; bid is changed only on success.
    if (check.outcome != ConvertOutcome::Accepted) {
        return fail(kExitUnreadable, input, texts::FileNotFound);
    }
    bid = std::move(check.bid);
    return kExitOk;
}

} // namespace tavo::cli
