#pragma once

#include "core/bid_convert.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tavo::bidconvert {

// How every page of a conversion looks: its two colours (0x00RRGGBB; bit 0 of a BID row is
// the background) and its resolution.
struct PageStyle {
    std::uint32_t back = 0x00FFFFFF;
    std::uint32_t fore = 0x00000000;
    std::int32_t dpi = 300;
    bool blackOnWhite() const { return back == 0x00FFFFFF && fore == 0; }
    bool whiteOnBlack() const { return back == 0 && fore == 0x00FFFFFF; }
};

// The checked inputs of one output file, one page each. Only the page being written is open
// (standard input excepted, which can be read once only), so that an output of many pages
// needs no more descriptors or memory than one of a single page.
class Pages {
public:
    // Adds a checked input; bid is kept open only for standard input.
    void add(const std::string& name, OpenedBid bid);

    std::size_t size() const { return m_pages.size(); }
    const BidLayout& layout(std::size_t page) const { return m_pages[page].layout; }
    const std::string& name(std::size_t page) const { return m_pages[page].name; }

    // The page opened again, or null when it can no longer be read as it was checked; the
    // name of the input that failed is then in failedInput(). Valid until the next call.
    const OpenedBid* open(std::size_t page);
    // Reads the page's rows, top first, into onRow (layout.rowBytes bytes each; false stops).
    // False when it could not be read (failedInput() says which) or onRow stopped.
    bool readRows(std::size_t page, const std::function<bool(const std::uint8_t* bits)>& onRow);

    const std::optional<std::string>& failedInput() const { return m_failedInput; }

private:
    struct Page {
        std::string name;
        BidLayout layout;
        std::optional<OpenedBid> kept;
    };

    std::vector<Page> m_pages;
    OpenedBid m_current;
    std::optional<std::string> m_failedInput;
};

} // namespace tavo::bidconvert
