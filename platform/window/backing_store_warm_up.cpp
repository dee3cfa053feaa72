#include "platform/window/backing_store_warm_up.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <climits>
#include <csignal>
#include <cstdint>
#include <new>

#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

namespace tavo::window {

struct BackingStoreWarmUp::Filler {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    std::atomic<bool> stop{false};
    pthread_t thread{};
};

namespace {

constexpr std::uintptr_t kStep = 256 * 1024;
constexpr std::size_t kStack = 64 * 1024;

// Only where the store is one image in the program's memory; on Wayland a store's beginning
// and end of painting hand buffers to the compositor.
bool storeIsOneImage() {
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("xcb") || platform == QLatin1String("offscreen");
}

// From the bottom up, in steps, so that the paint, which starts at the top, meets the thread
// halfway when it comes early; making a page writable changes no byte of it.
void* makePages(void* argument) {
    const sched_param idle{};
    ::sched_setscheduler(0, SCHED_IDLE, &idle);
    auto& filler = *static_cast<BackingStoreWarmUp::Filler*>(argument);
    for (std::uintptr_t top = filler.end; top > filler.start && !filler.stop.load();) {
        const std::uintptr_t from = std::max(filler.start, top - std::min(top, kStep));
        if (::madvise(reinterpret_cast<void*>(from), top - from, MADV_POPULATE_WRITE) != 0) {
            break; // a kernel without it, or no memory now: the paint faults the pages in
        }
        top = from;
    }
    return nullptr;
}

// Every signal blocked, so that signals keep going to the program's own threads.
bool startFiller(BackingStoreWarmUp::Filler& filler) {
    pthread_attr_t attributes;
    if (::pthread_attr_init(&attributes) != 0) {
        return false;
    }
    ::pthread_attr_setstacksize(&attributes, std::max<std::size_t>(kStack, PTHREAD_STACK_MIN));
    sigset_t all;
    sigset_t before;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, &before);
    const bool started = ::pthread_create(&filler.thread, &attributes, makePages, &filler) == 0;
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    ::pthread_attr_destroy(&attributes);
    return started;
}

// The pages of the store's image at the window's size, made now rather than at the paint.
bool storePages(QWidget& topLevel, std::uintptr_t& start, std::uintptr_t& end) {
    QBackingStore* store = topLevel.backingStore();
    if (!store || store->size() == topLevel.size()) {
        return false; // already made, and perhaps already painted
    }
    store->resize(topLevel.size());
    store->beginPaint(QRegion());
    const QPaintDevice* device = store->paintDevice();
    if (device && device->devType() == QInternal::Image) {
        const auto* image = static_cast<const QImage*>(device);
        const auto page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
        start = reinterpret_cast<std::uintptr_t>(image->constBits()) & ~(page - 1);
        end = (reinterpret_cast<std::uintptr_t>(image->constBits()) +
               std::uintptr_t(image->sizeInBytes()) + page - 1) &
              ~(page - 1); // the page of its last byte is mapped all the same
    }
    store->endPaint();
    return end > start;
}

} // namespace

BackingStoreWarmUp::BackingStoreWarmUp() = default;

BackingStoreWarmUp::~BackingStoreWarmUp() {
    stop();
}

void BackingStoreWarmUp::stop() {
    if (m_filler) {
        m_filler->stop = true;
        ::pthread_join(m_filler->thread, nullptr);
        m_filler.reset();
    }
}

void BackingStoreWarmUp::resized(QWidget& topLevel) {
    if (m_done) {
        stop(); // the toolkit is about to make the store anew
        return;
    }
    if (!topLevel.isVisible() || !storeIsOneImage()) {
        return; // the size before the window manager's is not the one painted
    }
    m_done = true;
    std::unique_ptr<Filler> filler(new (std::nothrow) Filler);
    if (filler && storePages(topLevel, filler->start, filler->end) && startFiller(*filler)) {
        m_filler = std::move(filler);
    }
}

} // namespace tavo::window
