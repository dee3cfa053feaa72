/*
 * Keeps the checked inputs as names and layouts, and reopens each one when its rows are wanted.
 * Row reading goes through the opening step, and both record the name of an input that fails.
 */
#include "tools/bidconvert/pages.h"

#include "core/bid_rows.h"
#include "tools/cli/command_line.h"

namespace tavo::bidconvert {

void Pages::add(const std::string& name, OpenedBid bid) {
    Page page{name, bid.layout, std::nullopt};
    if (name == cli::kStandardStream) {
        page.kept = std::move(bid);
    }
    m_pages.push_back(std::move(page));
}

const OpenedBid* Pages::open(std::size_t page) {
    const Page& wanted = m_pages[page];
    if (wanted.kept) {
        return &*wanted.kept;
    }
    BidCheck check = openBidFile(wanted.name);
    // The writers size their headers and encoders from the layout stored by add(), so a file whose
    // width or height has changed since then counts as failed.
    if (check.outcome != ConvertOutcome::Accepted ||
        check.bid.layout.width != wanted.layout.width ||
        check.bid.layout.height != wanted.layout.height) {
        m_failedInput = wanted.name;
        return nullptr;
    }
    m_current = std::move(check.bid);
    return &m_current;
}

bool Pages::readRows(std::size_t page, const std::function<bool(const std::uint8_t* bits)>& onRow) {
    const OpenedBid* bid = open(page);
    if (!bid) {
        return false;
    }
    bool stopped = false;
    const bool read = readBidRows(*bid, [&](const std::uint8_t* bits) {
        stopped = !onRow(bits);
        return !stopped;
    });
    // When onRow stopped the reading, the input is not to blame: its name stays unrecorded, so a
    // caller can tell a failed write from a failed read.
    if (!read && !stopped) {
        m_failedInput = m_pages[page].name;
    }
    return read;
}

} // namespace tavo::bidconvert
