#include "tools/bidconvert/g4_parts.h"

#include <algorithm>
#include <condition_variable>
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
// The processors this process may run on.
int usableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    return ::sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
}

} // namespace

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
                // Read under the lock: once it is let go, another thread may take the band,
                // code it and see it released.
                const auto width = band->width;
                hold.unlock();
                try {
                    coder.reset();
                    coder = std::make_unique<RowCoder>(width);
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
    G4BitWriter bits{m_bits, m_count, nullptr};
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
    G4BitWriter bits{m_bits, m_count, m_out.data() + m_used};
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
