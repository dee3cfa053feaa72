#pragma once

#include "platform/picture/byte_sink.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace tavo::bidconvert {

// Encodes a one-bit picture, rows top first, as one CCITT Group 4 (T.6) stream: what a TIFF
// strip with Group 4 compression and a PDF image with CCITTFaxDecode and K -1 hold. A 0 bit
// is coded white and a 1 bit black; the stream ends with the end-of-facsimile-block code and
// is padded with 0 bits to a whole byte. The bytes go to the sink 64 KiB at a time.
//
// A row's code depends only on its pixels and those of the row above, so the rows are coded in
// bands of some 256 KiB on the processors the program may use (at most eight: the calling
// thread and threads kept for the whole run), each band against the last row of the one
// before, and the bands' bits are joined in order: the stream is the same bit for bit. At
// most two bands a thread, and some 8 MiB of them, wait or are coded at a time, so memory
// stays a few MiB whatever the picture.
class G4Encoder {
public:
    // threads: how many coding threads besides the calling one; below 0, one fewer than the
    // processors the program may use. With 0 the calling thread codes every band itself.
    G4Encoder(std::int32_t width, picture::ByteSink sink, int threads = -1);
    ~G4Encoder();
    G4Encoder(const G4Encoder&) = delete;
    G4Encoder& operator=(const G4Encoder&) = delete;

    // (width + 7) / 8 bytes, the first pixel in the highest bit of the first; bits past the
    // width are not read as pixels. False once the sink has refused bytes.
    bool addRow(const std::uint8_t* bits);
    bool finish();

private:
    struct Band;
    class RowCoder;
    class Pool;

    void submit();
    void joinOldest();
    void waitFor(const Band& band);
    bool flush();
    std::unique_ptr<Band> takeSpare();
    static void keepSpare(std::unique_ptr<Band> band) noexcept;
    static std::vector<std::unique_ptr<Band>>& spares(std::unique_lock<std::mutex>& hold);

    std::int32_t m_width;
    std::size_t m_rowBytes;
    std::size_t m_bandRows;
    picture::ByteSink m_sink;
    std::unique_ptr<RowCoder> m_ownCoder; // for the bands coded on this thread
    std::size_t m_threads = 0;            // coding threads besides this one
    std::size_t m_mostInFlight = 1;       // bands waiting or being coded
    std::unique_ptr<Band> m_filling;
    std::deque<std::unique_ptr<Band>> m_inFlight; // in the stream's order
    std::vector<std::unique_ptr<Band>> m_spare;   // joined, to be filled again
    std::uint64_t m_bits = 0;                     // the last m_count bits are not yet in m_out
    int m_count = 0;
    std::vector<std::uint8_t> m_out; // room for 64 KiB and more
    std::size_t m_used = 0;
    bool m_ok = true;
};

} // namespace tavo::bidconvert
