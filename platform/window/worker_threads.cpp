#include "platform/window/worker_threads.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <malloc.h>
#include <memory>
#include <mutex>
#include <pthread.h>

namespace tavo::window {

namespace {

// Qt's fills and conversions split their work in bands of 64 K pixels; a few workers take
// most of what they gain.
constexpr int kMostWorkers = 4;
constexpr std::size_t kStackBytes = std::size_t(2) << 20;
// A thread starts in well under a millisecond; one that has not after this never will.
constexpr auto kStartDeadline = std::chrono::seconds(5);

void useSmallStacks() {
    pthread_attr_t attributes;
    if (::pthread_getattr_default_np(&attributes) != 0) {
        return;
    }
    if (::pthread_attr_setstacksize(&attributes, kStackBytes) == 0) {
        ::pthread_setattr_default_np(&attributes);
    }
    ::pthread_attr_destroy(&attributes);
}

// Each worker holds until all have been asked for, so that every start takes a thread of its
// own instead of one that has just finished.
struct StartGate {
    std::mutex mutex;
    std::condition_variable changed;
    int started = 0;
    bool open = false;
};

} // namespace

bool prepareWorkerThreads() {
    ::mallopt(M_ARENA_MAX, 1);
    useSmallStacks();
    QThreadPool* pool = QThreadPool::globalInstance();
    const int workers = std::clamp(QThread::idealThreadCount(), 1, kMostWorkers);
    pool->setMaxThreadCount(workers);
    pool->setStackSize(unsigned(kStackBytes));
    pool->setExpiryTimeout(-1); // an expired worker would have to start again
    auto gate = std::make_shared<StartGate>();
    std::unique_lock lock(gate->mutex);
    for (int worker = 0; worker < workers; ++worker) {
        pool->start([gate] {
            std::unique_lock held(gate->mutex);
            ++gate->started;
            gate->changed.notify_all();
            gate->changed.wait(held, [&gate] { return gate->open; });
        });
        if (!gate->changed.wait_for(lock, kStartDeadline,
                                    [&gate, worker] { return gate->started > worker; })) {
            break; // no thread for it: the workers that run are all there will be
        }
    }
    gate->open = true;
    gate->changed.notify_all();
    return gate->started > 0;
}

} // namespace tavo::window
