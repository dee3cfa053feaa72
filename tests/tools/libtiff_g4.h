#pragma once

#include "core/bid_header.h"
#include "platform/picture/png_write.h"

#include <memory>

namespace tavo::bidconvert::test {

// libtiff's own CCITT Group 4 encoder, as the oracle for ours: a one-bit picture, rows top
// first, coded as the one strip of a TIFF file that goes into a client which passes on the
// strip's bytes to the sink and drops the rest.
class LibtiffG4 {
public:
    LibtiffG4(const BidLayout& layout, picture::ByteSink sink);
    ~LibtiffG4();
    LibtiffG4(const LibtiffG4&) = delete;
    LibtiffG4& operator=(const LibtiffG4&) = delete;

    bool addRow(const std::uint8_t* bits); // layout.rowBytes bytes
    bool finish();                         // after the last row

    struct Client; // the TIFF file's destination, for libtiff's callbacks

private:
    std::unique_ptr<Client> m_client;
    std::uint32_t m_row = 0;
    bool m_ok = false;
};

} // namespace tavo::bidconvert::test
