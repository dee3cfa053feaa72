#pragma once

#include "platform/picture/byte_sink.h"

#include <cstdint>
#include <vector>

namespace tavo::bidconvert {

// Encodes a one-bit picture, rows top first, as one CCITT Group 4 (T.6) stream: what a TIFF
// strip with Group 4 compression and a PDF image with CCITTFaxDecode and K -1 hold. A 0 bit
// is coded white and a 1 bit black; the stream ends with the end-of-facsimile-block code and
// is padded with 0 bits to a whole byte. The bytes go to the sink 64 KiB at a time.
//
// Each row is turned into its changing elements a 64-bit word at a time, so that white space
// costs next to nothing, and the modes are chosen as T.6 prescribes against the elements of
// the row above, kept from the row before. Nothing is allocated after the constructor.
class G4Encoder {
public:
    G4Encoder(std::int32_t width, picture::ByteSink sink);

    // (width + 7) / 8 bytes, the first pixel in the highest bit of the first; bits past the
    // width are not read as pixels. False once the sink has refused bytes.
    bool addRow(const std::uint8_t* bits);
    bool finish();

private:
    void changesOf(const std::uint8_t* bits, std::vector<std::int32_t>& changes);
    void encodeRow();
    bool flush();

    std::int32_t m_width;
    picture::ByteSink m_sink;
    std::vector<std::int32_t> m_reference; // changing elements of the row above, after -1
    std::vector<std::int32_t> m_coding;    // and of this row
    std::uint64_t m_bits = 0;              // the last m_count bits are not yet in m_out
    int m_count = 0;
    std::vector<std::uint8_t> m_out; // room for 64 KiB and a row's worst
    std::size_t m_used = 0;
    bool m_ok = true;
};

} // namespace tavo::bidconvert
