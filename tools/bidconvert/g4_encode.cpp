#include "tools/bidconvert/g4_encode.h"

#include "tools/bidconvert/g4_codes.h"

#include <algorithm>
#include <bit>
#include <condition_variable>
#include <cstring>
#include <pthread.h>
#include <sched.h>

namespace tavo::bidconvert {

namespace {

constexpr std::size_t kSinkBytes = std::size_t(64) << 10;
constexpr std::size_t kBandBytes = std::size_t(256) << 10;
constexpr int kMostThreads = 8;
// The bands waiting or being coded take at most about this much memory (rows and room for
// their bits), and the coding threads small stacks: the whole conversion stays a few MiB.
constexpr std::size_t kBandsBudget = std::size_t(8) << 20;
constexpr std::size_t kThreadStack = std::size_t(256) << 10;
// A row's changing elements come after one imaginary element at -1, which the coder looks
// back on, and end with copies of the width, which it looks ahead on.
constexpr std::size_t kEnds = 4;
constexpr std::size_t kRoom = 1 + 1 + kEnds; // beyond one element a pixel

// Eight bytes of a row, the first in the lowest bits.
std::uint64_t littleEndianWord(const std::uint8_t* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    if constexpr (std::endian::native == std::endian::big) {
        word = __builtin_bswap64(word);
    }
    return word;
}

// Those bytes as a word whose bit k is the pixel 8 * byte + k: the first pixel in the lowest
// bit, so that the lowest set bit of a word of changes is its leftmost one. A byte holds its
// first pixel in its highest bit: its bits are reversed.
std::uint64_t pixelWord(std::uint64_t word) {
    word = ((word >> 1) & 0x5555555555555555) | ((word & 0x5555555555555555) << 1);
    word = ((word >> 2) & 0x3333333333333333) | ((word & 0x3333333333333333) << 2);
    return ((word >> 4) & 0x0F0F0F0F0F0F0F0F) | ((word & 0x0F0F0F0F0F0F0F0F) << 4);
}

// The bits being written, kept in locals while a row is coded: 32 go out at a time, big end
// first, into room the caller has made.
struct BitWriter {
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

// The processors this process may run on.
int usableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    return ::sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
}

} // namespace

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
    explicit RowCoder(std::int32_t width)
        : m_width(width), m_reference(std::size_t(width) + kRoom),
          m_coding(std::size_t(width) + kRoom) {
        m_reference[0] = -1;
        m_coding[0] = -1;
    }

    // The most bytes a row takes: runs of one pixel cost 6 bits a pixel.
    static std::size_t mostBytes(std::int32_t width) { return std::size_t(width) + 8; }
    std::int32_t width() const { return m_width; }

    // Codes the band's rows into its bytes.
    void code(Band& band) {
        if (band.above.empty()) {
            // Above the first row lies an imaginary white row: no changing element but the ends.
            std::fill(m_reference.begin() + 1, m_reference.end(), m_width);
        } else {
            changesOf(band.above.data(), m_reference);
        }
        const std::size_t rowBytes = (std::size_t(m_width) + 7) / 8;
        BitWriter bits{0, 0, band.bytes.get()};
        for (std::size_t k = 0; k < band.count; ++k) {
            changesOf(band.rows.get() + k * rowBytes, m_coding);
            encodeRow(bits);
            std::swap(m_coding, m_reference);
        }
        band.used = std::size_t(bits.out - band.bytes.get());
        band.tail = bits.pending & ((std::uint64_t(1) << bits.count) - 1);
        band.tailCount = bits.count;
    }

private:
    void changesOf(const std::uint8_t* bits, std::vector<std::int32_t>& changes) const;
    void encodeRow(BitWriter& bits) const;

    std::int32_t m_width;
    std::vector<std::int32_t> m_reference; // changing elements of the row above, after -1
    std::vector<std::int32_t> m_coding;    // and of this row
};

// The pixels that differ from the one before them (white before the first), a 64-bit word at a
// time: white words are passed over at once, and each change costs a few instructions. A black
// last pixel gives one at the width, where the elements end anyway.
void G4Encoder::RowCoder::changesOf(const std::uint8_t* bits,
                                    std::vector<std::int32_t>& changes) const {
    std::int32_t* out = changes.data() + 1;
    std::uint64_t before = 0; // the pixel left of the word
    auto add = [&](std::uint64_t pixels, std::size_t word) {
        std::uint64_t flips = pixels ^ ((pixels << 1) | before);
        before = pixels >> 63;
        const auto base = std::int32_t(word * 64);
        for (; flips != 0; flips &= flips - 1) {
            *out++ = base + std::countr_zero(flips);
        }
    };
    const std::size_t wholeWords = std::size_t(m_width) / 64;
    for (std::size_t word = 0; word < wholeWords; ++word) {
        const std::uint64_t raw = littleEndianWord(bits + word * 8);
        if ((raw | before) != 0) {
            add(pixelWord(raw), word);
        }
    }
    if (const std::size_t rest = std::size_t(m_width) % 64; rest != 0) {
        std::uint8_t last[8] = {};
        std::memcpy(last, bits + wholeWords * 8, (rest + 7) / 8);
        add(pixelWord(littleEndianWord(last)) & ((std::uint64_t(1) << rest) - 1),
            wholeWords); // past it: white
    }
    std::fill(out, out + kEnds, m_width);
}

// T.6's coding of one row against the row above. a0 starts on an imaginary white changing
// element before the row; b1 is the first changing element of the row above right of a0 of
// the colour opposite to a0's, b2 the next one. Changing elements alternate in colour, the
// first (index 0) being one to black, so the colour of a0 is that of the number of this row's
// elements passed, and b1 keeps the parity of its index while a0 keeps its colour.
//
// b moves by steps the modes make certain, each a branch the processor guesses right nearly
// always: in a vertical mode a1 is at most 3 away from b1, so the next b1 (of the other
// parity) is the element before b1 when that lies right of a1, else the one after b1 unless
// that one is a1 itself (b2 left of a1 is a pass).
void G4Encoder::RowCoder::encodeRow(BitWriter& out) const {
    const std::int32_t* const coding = m_coding.data() + 1;
    const std::int32_t* const reference = m_reference.data() + 1;
    const std::int32_t width = m_width;
    BitWriter bits = out;
    std::int32_t a0 = -1;
    std::size_t next = 0; // a1: the first changing element of this row right of a0
    std::ptrdiff_t b = 0; // b1
    while (a0 < width) {
        const std::int32_t a1 = coding[next];
        const std::int32_t b1 = reference[b];
        const std::int32_t b2 = reference[b + 1];
        if (b2 < a1) {
            bits.put(g4::kPass);
            a0 = b2;
            b += 2;
        } else if (a1 - b1 >= -3 && a1 - b1 <= 3) {
            bits.put(g4::kVertical[a1 - b1 + 3]);
            if (reference[b - 1] > a1) [[unlikely]] {
                b -= 1;
            } else if (b2 == a1) [[unlikely]] {
                // Kept a branch: as a conditional move it would hold every mode up until b2
                // is loaded.
                asm("" : "+r"(b));
                b += 3;
            } else {
                b += 1;
            }
            a0 = a1;
            next += 1;
        } else {
            const bool black = next % 2 == 1;
            const std::int32_t a2 = coding[next + 1];
            bits.put(g4::kHorizontal);
            bits.putRun(a1 - std::max(a0, 0), black);
            bits.putRun(a2 - a1, !black);
            a0 = a2;
            next += 2;
            while (a2 < width && reference[b] <= a2) {
                b += 2;
            }
        }
    }
    out = bits;
}

// The coding threads, one fewer than the processors the program may use (the thread that
// adds the rows codes too while it waits), started when first wanted and kept until the
// program ends, so that a file of many pages does not start them for each. A thread makes
// a coder for each new width itself; without memory for it, it leaves its bands to the others.
class G4Encoder::Pool {
public:
    static Pool& instance() {
        static Pool pool;
        return pool;
    }

    // Starts threads up to wanted; gives how many there are.
    std::size_t prepare(std::size_t wanted) {
        const std::lock_guard<std::mutex> hold(m_lock);
        while (m_threads.size() < wanted && start()) {
        }
        return m_threads.size();
    }

    void post(Band* band) {
        {
            const std::lock_guard<std::mutex> hold(m_lock);
            m_queue.push_back(band);
        }
        m_wake.notify_one();
    }

    // Codes waiting bands with own until band is coded.
    void wait(const Band& band, RowCoder& own) {
        std::unique_lock<std::mutex> hold(m_lock);
        while (!band.coded) {
            if (m_queue.empty()) {
                m_coded.wait(hold);
                continue;
            }
            // The newest: the threads take the oldest, which are wanted first.
            Band* next = m_queue.back();
            m_queue.pop_back();
            hold.unlock();
            own.code(*next);
            hold.lock();
            next->coded = true;
        }
    }

    ~Pool() {
        {
            const std::lock_guard<std::mutex> hold(m_lock);
            m_stopping = true;
        }
        m_wake.notify_all();
        for (const pthread_t thread : m_threads) {
            ::pthread_join(thread, nullptr);
        }
    }

private:
    // One more thread, with a small stack; false when there is none to be had.
    bool start() {
        if (m_threads.size() == m_threads.capacity()) {
            try {
                m_threads.reserve(std::size_t(kMostThreads));
            } catch (const std::bad_alloc&) {
                return false;
            }
        }
        pthread_attr_t attributes;
        if (::pthread_attr_init(&attributes) != 0) {
            return false;
        }
        ::pthread_attr_setstacksize(&attributes, kThreadStack);
        pthread_t thread{};
        const bool started = ::pthread_create(
                                 &thread, &attributes,
                                 [](void* pool) -> void* {
                                     static_cast<Pool*>(pool)->work();
                                     return nullptr;
                                 },
                                 this) == 0;
        ::pthread_attr_destroy(&attributes);
        if (started) {
            m_threads.push_back(thread);
        }
        return started;
    }

    void work() {
        std::unique_ptr<RowCoder> coder;
        std::unique_lock<std::mutex> hold(m_lock);
        for (;;) {
            m_wake.wait(hold, [this] { return m_stopping || !m_queue.empty(); });
            if (m_stopping) {
                return;
            }
            Band* band = m_queue.front();
            if (!coder || coder->width() != band->width) {
                hold.unlock();
                try {
                    coder.reset();
                    coder = std::make_unique<RowCoder>(band->width);
                } catch (const std::bad_alloc&) {
                    return; // the bands go to the thread that waits for them
                }
                hold.lock();
                continue; // the band may have been taken meanwhile
            }
            m_queue.pop_front();
            hold.unlock();
            coder->code(*band);
            hold.lock();
            band->coded = true;
            m_coded.notify_all();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_wake;  // a band to code, or the end
    std::condition_variable m_coded; // a band coded
    std::deque<Band*> m_queue;
    std::vector<pthread_t> m_threads;
    bool m_stopping = false;
};

G4Encoder::G4Encoder(std::int32_t width, picture::ByteSink sink, int threads)
    : m_width(width), m_rowBytes((std::size_t(width) + 7) / 8),
      m_bandRows(std::max<std::size_t>(1, kBandBytes / m_rowBytes)), m_sink(std::move(sink)),
      m_ownCoder(std::make_unique<RowCoder>(width)), m_out(kSinkBytes + 64) {
    const int wanted = threads < 0 ? std::min(usableProcessors(), kMostThreads) - 1 : threads;
    if (wanted > 0) {
        m_threads = Pool::instance().prepare(std::size_t(wanted));
    }
    const std::size_t bandBytes = m_bandRows * (m_rowBytes + RowCoder::mostBytes(width));
    m_mostInFlight = std::clamp<std::size_t>(kBandsBudget / bandBytes, 1, 2 * (m_threads + 1));
}

G4Encoder::~G4Encoder() {
    // Bands still being coded (after a failure) are waited for before they go.
    for (const auto& band : m_inFlight) {
        waitFor(*band);
    }
    if (m_filling) {
        m_spare.push_back(std::move(m_filling));
    }
    for (auto& band : m_inFlight) {
        m_spare.push_back(std::move(band));
    }
    for (auto& band : m_spare) {
        keepSpare(std::move(band));
    }
}

void G4Encoder::waitFor(const Band& band) {
    if (m_threads > 0) {
        Pool::instance().wait(band, *m_ownCoder);
    }
}

namespace {

// Bands kept from one coder to the next, one a page of a file of many pages.
constexpr std::size_t kMostSpareBands = 2 * kMostThreads + 2;

} // namespace

std::vector<std::unique_ptr<G4Encoder::Band>>&
G4Encoder::spares(std::unique_lock<std::mutex>& hold) {
    static std::mutex lock;
    static std::vector<std::unique_ptr<Band>> kept;
    hold = std::unique_lock<std::mutex>(lock);
    return kept;
}

// A band of this coder's that is joined, else one another coder left, else a new one.
std::unique_ptr<G4Encoder::Band> G4Encoder::takeSpare() {
    std::unique_ptr<Band> band;
    if (!m_spare.empty()) {
        band = std::move(m_spare.back());
        m_spare.pop_back();
    } else {
        std::unique_lock<std::mutex> hold;
        auto& kept = spares(hold);
        if (kept.empty()) {
            return std::make_unique<Band>();
        }
        band = std::move(kept.back());
        kept.pop_back();
    }
    band->count = 0;
    band->coded = false;
    return band;
}

void G4Encoder::keepSpare(std::unique_ptr<Band> band) noexcept {
    std::unique_lock<std::mutex> hold;
    auto& kept = spares(hold);
    if (kept.size() < kMostSpareBands) {
        try {
            kept.push_back(std::move(band));
        } catch (const std::bad_alloc&) {
            // not kept, then
        }
    }
}

bool G4Encoder::addRow(const std::uint8_t* bits) {
    if (!m_filling) {
        m_filling = takeSpare();
        // Buffers of a band that served another page are reused where they are large enough:
        // fresh memory costs its page faults. The bits' room is not touched beyond their use.
        if (m_filling->rowsRoom < m_bandRows * m_rowBytes) {
            m_filling->rowsRoom = m_bandRows * m_rowBytes;
            m_filling->rows.reset(new std::uint8_t[m_filling->rowsRoom]);
        }
        if (m_filling->bytesRoom < m_bandRows * RowCoder::mostBytes(m_width)) {
            m_filling->bytesRoom = m_bandRows * RowCoder::mostBytes(m_width);
            m_filling->bytes.reset(new std::uint8_t[m_filling->bytesRoom]);
        }
        m_filling->width = m_width;
        m_filling->above.clear();
        if (!m_inFlight.empty()) {
            const Band& before = *m_inFlight.back();
            const std::uint8_t* last = before.rows.get() + (before.count - 1) * m_rowBytes;
            m_filling->above.assign(last, last + m_rowBytes);
        }
    }
    std::memcpy(m_filling->rows.get() + m_filling->count * m_rowBytes, bits, m_rowBytes);
    if (++m_filling->count == m_bandRows) {
        submit();
    }
    return m_ok;
}

// Hands the band being filled to the coding threads, or codes it here without them.
void G4Encoder::submit() {
    Band* band = m_filling.get();
    m_inFlight.push_back(std::move(m_filling));
    if (m_threads == 0) {
        m_ownCoder->code(*band);
        band->coded = true;
    } else {
        Pool::instance().post(band);
    }
    // The next band needs the last row of this one; older ones can go once coded.
    while (m_inFlight.size() > m_mostInFlight) {
        joinOldest();
    }
}

// Waits for the oldest band and joins its bits to the stream.
void G4Encoder::joinOldest() {
    std::unique_ptr<Band> band = std::move(m_inFlight.front());
    m_inFlight.pop_front();
    waitFor(*band);
    BitWriter bits{m_bits, m_count, nullptr};
    for (std::size_t at = 0; at < band->used; ++at) {
        if (m_used >= kSinkBytes) {
            m_count = bits.count;
            m_bits = bits.pending;
            flush();
        }
        bits.out = m_out.data() + m_used;
        bits.put({band->bytes[at], 8});
        m_used = std::size_t(bits.out - m_out.data());
    }
    bits.out = m_out.data() + m_used;
    if (band->tailCount > 16) {
        bits.put({std::uint16_t(band->tail >> 16), std::uint8_t(band->tailCount - 16)});
        bits.put({std::uint16_t(band->tail), 16});
    } else {
        bits.put({std::uint16_t(band->tail), std::uint8_t(band->tailCount)});
    }
    m_used = std::size_t(bits.out - m_out.data());
    m_bits = bits.pending;
    m_count = bits.count;
    m_spare.push_back(std::move(band)); // its buffers serve the band after next
}

bool G4Encoder::flush() {
    m_ok = m_ok && (m_used == 0 || m_sink(m_out.data(), m_used));
    m_used = 0;
    return m_ok;
}

bool G4Encoder::finish() {
    if (m_filling) {
        submit();
    }
    while (!m_inFlight.empty()) {
        joinOldest();
    }
    if (m_used >= kSinkBytes) {
        flush();
    }
    BitWriter bits{m_bits, m_count, m_out.data() + m_used};
    bits.put(g4::kEndOfLine);
    bits.put(g4::kEndOfLine);
    if (bits.count % 8 != 0) {
        bits.put({0, std::uint8_t(8 - bits.count % 8)});
    }
    for (; bits.count > 0; bits.count -= 8) {
        *bits.out++ = std::uint8_t(bits.pending >> (bits.count - 8));
    }
    m_used = std::size_t(bits.out - m_out.data());
    m_count = 0;
    return flush();
}

} // namespace tavo::bidconvert
