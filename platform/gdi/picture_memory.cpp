#include "platform/gdi/picture_memory.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <mutex>
#include <new>
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <time.h>
#include <utility>

namespace tavo::gdi {

namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVO_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(TAVO_ADDRESS_SANITIZER)
// The address sanitizer watches the blocks of the allocator for reads and writes past their
// ends, not blocks mapped on their own: under it every block comes from the allocator.
constexpr bool kMapLargeBlocks = false;
#else
constexpr bool kMapLargeBlocks = true;
#endif

constexpr std::size_t kLarge = std::size_t(4) << 20;
constexpr std::size_t kHugePage = std::size_t(2) << 20;
// A huge page that takes longer than this to make costs more than its small pages would
// (about 0.5 ms for 2 MiB here); fast ones take 0.05 to 0.1 ms.
constexpr std::chrono::microseconds kSlowHugePage{1000};
// The small pages made in one call, between looks at whether to stop. Each call holds the
// lock on the program's mappings that mapping a library or a font waits for: it stays short.
constexpr std::size_t kFillStep = std::size_t(128) << 10;
constexpr std::size_t kFillerStack = std::size_t(64) << 10;

bool isLarge(std::size_t bytes) {
    return kMapLargeBlocks && bytes >= kLarge;
}

// A block of small pages, or (huge) one that starts at a huge page's boundary and may have
// them; never huge pages where the kernel would back every large mapping with them.
void* mapBlock(std::size_t bytes, bool huge) noexcept {
    const std::size_t slack = huge ? kHugePage : 0;
    if (bytes > SIZE_MAX - slack) {
        return nullptr;
    }
    void* mapped =
        ::mmap(nullptr, bytes + slack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        return nullptr;
    }
    auto* block = static_cast<char*>(mapped);
    if (huge) {
        const auto at = reinterpret_cast<std::uintptr_t>(mapped);
        const std::size_t head = (kHugePage - at % kHugePage) % kHugePage;
        if (head > 0) {
            ::munmap(mapped, head);
        }
        block += head;
        if (slack > head) {
            ::munmap(block + bytes, slack - head);
        }
    }
    ::madvise(block, bytes, huge ? MADV_HUGEPAGE : MADV_NOHUGEPAGE);
    return block;
}

// A mapped block whose pages a thread makes. Making them writable changes no byte, so the
// thread may go on while the block's owner writes into it.
struct Filler {
    void* block = nullptr;
    std::size_t bytes = 0;
    std::atomic<bool> stop{false};
    pthread_t thread{};
    bool running = false;
};

// The processor time of the calling thread: what a step cost, however often it waited.
std::chrono::nanoseconds threadTime() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// Runs only on a processor that nothing else wants, so that the program's own start and the
// display server it talks to go first.
void* makePages(void* argument) {
    const sched_param idle{};
    ::sched_setscheduler(0, SCHED_IDLE, &idle);
    auto& filler = *static_cast<Filler*>(argument);
    auto* start = static_cast<char*>(filler.block);
    std::size_t at = 0;
    // Huge pages while they come fast; the first slow one turns the rest to small pages.
    while (at + kHugePage <= filler.bytes && !filler.stop.load()) {
        const auto began = threadTime();
        if (::madvise(start + at, kHugePage, MADV_POPULATE_WRITE) != 0) {
            return nullptr; // a kernel without it, or no memory now: the writes fault them in
        }
        at += kHugePage;
        if (threadTime() - began > kSlowHugePage) {
            break;
        }
    }
    ::madvise(start + at, filler.bytes - at, MADV_NOHUGEPAGE);
    for (; at < filler.bytes && !filler.stop.load(); at += kFillStep) {
        if (::madvise(start + at, std::min(kFillStep, filler.bytes - at), MADV_POPULATE_WRITE) !=
            0) {
            break;
        }
    }
    return nullptr;
}

// Starts the thread with every signal blocked, so that signals keep going to the program's
// own threads.
void startFiller(Filler& filler) noexcept {
    pthread_attr_t attributes;
    if (::pthread_attr_init(&attributes) != 0) {
        return;
    }
    ::pthread_attr_setstacksize(&attributes,
                                std::max<std::size_t>(kFillerStack, PTHREAD_STACK_MIN));
    sigset_t all;
    sigset_t before;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, &before);
    filler.running = ::pthread_create(&filler.thread, &attributes, makePages, &filler) == 0;
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    ::pthread_attr_destroy(&attributes);
}

void finish(Filler& filler) noexcept {
    if (filler.running) {
        filler.stop = true;
        ::pthread_join(filler.thread, nullptr);
        filler.running = false;
    }
}

std::mutex g_lock;
Filler* g_prepared = nullptr; // mapped for the next allocation of its size
Filler* g_taken = nullptr;    // allocated, its thread perhaps still at work

void dropPreparedLocked() noexcept {
    if (g_prepared) {
        finish(*g_prepared);
        ::munmap(g_prepared->block, g_prepared->bytes);
        delete g_prepared;
        g_prepared = nullptr;
    }
}

// The prepared block, when it has the size asked for.
void* takePrepared(std::size_t bytes) noexcept {
    if (!g_prepared || g_prepared->bytes != bytes) {
        return nullptr;
    }
    if (g_taken) {
        finish(*g_taken);
        delete g_taken;
    }
    g_taken = std::exchange(g_prepared, nullptr);
    return g_taken->block;
}

// Under a limit on the address space, what is mapped first may leave too little for what
// comes after it: the picture's memory then comes where the program asks for it, as before.
bool memoryIsLimited() noexcept {
    for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        rlimit limit{};
        if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur != RLIM_INFINITY) {
            return true;
        }
    }
    return false;
}

} // namespace

void preparePictureMemory(std::size_t bytes) noexcept {
    if (!isLarge(bytes) || memoryIsLimited()) {
        return;
    }
    const std::lock_guard<std::mutex> hold(g_lock);
    if (g_prepared && g_prepared->bytes == bytes) {
        return;
    }
    dropPreparedLocked();
    auto* filler = new (std::nothrow) Filler;
    if (!filler) {
        return;
    }
    filler->block = mapBlock(bytes, true);
    filler->bytes = bytes;
    if (!filler->block) {
        delete filler;
        return;
    }
    g_prepared = filler;
    startFiller(*filler);
}

void dropPreparedPictureMemory() noexcept {
    const std::lock_guard<std::mutex> hold(g_lock);
    dropPreparedLocked();
}

void* allocatePictureMemory(std::size_t bytes) {
    if (!isLarge(bytes)) {
        return ::operator new(bytes);
    }
    {
        const std::lock_guard<std::mutex> hold(g_lock);
        if (void* block = takePrepared(bytes)) {
            return block;
        }
    }
    void* block = mapBlock(bytes, false);
    if (!block) {
        throw std::bad_alloc();
    }
    return block;
}

void freePictureMemory(void* block, std::size_t bytes) noexcept {
    if (!isLarge(bytes)) {
        ::operator delete(block);
        return;
    }
    {
        const std::lock_guard<std::mutex> hold(g_lock);
        if (g_taken && g_taken->block == block) {
            finish(*g_taken);
            delete std::exchange(g_taken, nullptr);
        }
    }
    ::munmap(block, bytes);
}

} // namespace tavo::gdi
