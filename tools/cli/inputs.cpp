/*
 * Opens an input, has checkBidFile judge it, and turns a refusal into one printed message and an
 * exit status. openInput calls check, which keeps a second descriptor on the file so that
 * whyUnreadable can look for the reason after checkBidFile has taken the first. The reason travels
 * back in why, and openInput alone prints it.
 */
#include "tools/cli/inputs.h"

#include "tools/cli/command_line.h"
#include "tools/cli/standard_input.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace tavo::cli {

namespace {

// Why an open input that was not accepted cannot be converted (it is known to be no file
// refused for its header).
std::string whyUnreadable(int fd) {
    struct stat info {};
    // The tests run from the general to the particular, and the last return relies on all of them:
    // a regular, non-empty file with a readable header can then only be reported as too short.
    if (::fstat(fd, &info) != 0) {
        return "cannot be read" + reasonOf(errno);
    }
    if (S_ISDIR(info.st_mode)) {
        return "is a folder";
    }
    if (!S_ISREG(info.st_mode)) {
        return "is not a regular file";
    }
    if (info.st_size == 0) {
        return "is empty";
    }
    char header[kBidHeaderSize] = {};
    const auto headerSize = std::min<std::size_t>(kBidHeaderSize, std::size_t(info.st_size));
    // Cleared so that a header refused without a system error does not get the reason of some
    // earlier failure.
    errno = 0;
    const auto layout = preadFully(fd, header, headerSize, 0)
                            ? readBidHeader(std::string_view(header, headerSize))
                            : std::nullopt;
    if (!layout) {
        return "cannot be read" + reasonOf(errno);
    }
    return "is cut short: " + std::to_string(info.st_size) + " bytes, where its " +
           std::to_string(layout->width) + " x " + std::to_string(layout->height) +
           " picture takes " + std::to_string(layout->bidFileSize());
}

BidCheck check(const std::string& input, std::string& why) {
    UniqueFd fd =
        input == kStandardStream
            ? standardInputAsFile()
            : UniqueFd(::open(input.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd) {
        why = errno == ENOENT ? "not found" : "cannot be read" + reasonOf(errno);
        return {};
    }
    // O_NONBLOCK keeps a FIFO from holding the program up; checkBidFile refuses it.
    const UniqueFd again(::fcntl(fd.get(), F_DUPFD_CLOEXEC, 0));
    BidCheck checked = checkBidFile(std::move(fd));
    if (checked.outcome == ConvertOutcome::Unreadable) {
        why = again ? whyUnreadable(again.get()) : "cannot be read" + reasonOf(errno);
    }
    return checked;
}

} // namespace

int openInput(const std::string& input, OpenedBid& bid) {
    std::string why;
    BidCheck checked = check(input, why);
    if (checked.outcome == ConvertOutcome::NotBidFile) {
        return fail(kExitNotBid, shownInput(input), "not a BID file");
    }
    if (checked.outcome != ConvertOutcome::Accepted) {
        return fail(kExitUnreadable, shownInput(input), why);
    }
    bid = std::move(checked.bid);
    return kExitOk;
}

} // namespace tavo::cli
