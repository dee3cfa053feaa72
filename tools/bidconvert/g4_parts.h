#pragma once

// The pieces the Group 4 coder shares between coding rows (g4_encode.cpp) and handing bands of
// them to threads (g4_bands.cpp).
#include "tools/bidconvert/g4_codes.h"
#include "tools/bidconvert/g4_encode.h"

#include <cstring>

namespace tavo::bidconvert {

// The bits being written, kept in locals while a row is coded: 32 go out at a time, big end
// first, into room the caller has made.
struct G4BitWriter {
    std::uint64_t pending;
    int count;
    std::uint8_t* out;

    void put(g4::Code code) {
        pending = (pending << code.length) | code.bits;
        count += code.length;
        if (count >= 32) {
            count -= 32;
            const std::uint32_t word = __builtin_bswap32(std::uint32_t(pending >> count));
            std::memcpy(out, &word, sizeof word);
            out += sizeof word;
        }
    }

    void putRun(std::int32_t run, bool black) {
        while (run >= 2560 + 64) {
            put(g4::kCommonMakeUp[12]);
            run -= 2560;
        }
        if (run >= 64) {
            const std::int32_t steps = run / 64;
            put(steps <= 27 ? (black ? g4::kBlackMakeUp : g4::kWhiteMakeUp)[steps - 1]
                            : g4::kCommonMakeUp[steps - 28]);
            run -= steps * 64;
        }
        put((black ? g4::kBlackTerminating : g4::kWhiteTerminating)[run]);
    }
};

// Rows to code, the row above the first (none: the imaginary white row above the picture)
// and, once coded, their bits: whole bytes, and fewer than 32 bits after them.
struct G4Encoder::Band {
    std::int32_t width = 0;
    std::unique_ptr<std::uint8_t[]> rows;
    std::size_t rowsRoom = 0;
    std::size_t count = 0;
    std::vector<std::uint8_t> above;
    std::unique_ptr<std::uint8_t[]> bytes; // room for the most its rows can take
    std::size_t bytesRoom = 0;
    std::size_t used = 0;
    std::uint64_t tail = 0;
    int tailCount = 0;
    bool coded = false;
};

// Codes rows one after the other against the row before; nothing is allocated after the
// constructor.
class G4Encoder::RowCoder {
public:
    explicit RowCoder(std::int32_t width);

    // The most bytes a row takes: runs of one pixel cost 6 bits a pixel.
    static std::size_t mostBytes(std::int32_t width) { return std::size_t(width) + 8; }
    std::int32_t width() const { return m_width; }

    // Codes the band's rows into its bytes.
    void code(Band& band);

private:
    void changesOf(const std::uint8_t* bits, std::vector<std::int32_t>& changes) const;
    void encodeRow(G4BitWriter& bits) const;

    std::int32_t m_width;
    std::vector<std::int32_t> m_reference; // changing elements of the row above, after -1
    std::vector<std::int32_t> m_coding;    // and of this row
};

} // namespace tavo::bidconvert
