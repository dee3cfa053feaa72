#pragma once

#include "core/bid_header.h"
#include "platform/picture/png_write.h"

#include <memory>

namespace tavo::bidconvert {

// Encodes a one-bit picture, rows top first, as one CCITT Group 4 stream (what a PDF image
// with the CCITTFaxDecode filter and K -1 holds), handed to the sink as it is made. A 0 bit
// is coded white and a 1 bit black; the stream ends with the end-of-block code.
// libtiff's encoder does the coding: its TIFF file goes into a client that passes on the
// strip's bytes and drops the rest.
class G4Stream {
public:
    G4Stream(const BidLayout& layout, picture::ByteSink sink);
    ~G4Stream();
    G4Stream(const G4Stream&) = delete;
    G4Stream& operator=(const G4Stream&) = delete;

    bool addRow(const std::uint8_t* bits); // layout.rowBytes bytes
    bool finish();                         // after the last row

    struct Client; // the TIFF file's destination, for libtiff's callbacks

private:
    std::unique_ptr<Client> m_client;
    std::uint32_t m_row = 0;
    bool m_ok = false;
};

} // namespace tavo::bidconvert
