// Qt's painting splits large conversions across its thread pool and waits for the workers.
// Once the address space is too short for a new thread, that wait must still end: the workers
// were started at the beginning. Each case runs in a child process of its own (the
// preparation must come before any thread), watched with a deadline.
#include "platform/window/worker_threads.h"
#include "tests/support/child_wait.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tavo::window {
namespace {

constexpr auto kDeadline = std::chrono::seconds(60);
// Room for a fill's small allocations, not for another thread's stack.
constexpr rlim_t kRoom = rlim_t(1) << 20;

rlim_t addressSpaceInUse() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmSize:", 0) == 0) {
            return rlim_t(std::stoull(line.substr(7))) * 1024;
        }
    }
    return 0;
}

// Converts a one-bit picture that Qt splits across its workers, once nothing is left for a
// new thread; the status tells whether the pixels came out.
int paintWithNoRoomForThreads() {
    if (!prepareWorkerThreads()) {
        return 3;
    }
    QImage mono(256, 1024, QImage::Format_Mono); // 4 bands of 64 K pixels
    mono.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    mono.fill(1);
    QImage target(mono.size(), QImage::Format_RGB32);
    target.fill(Qt::white);
    const rlimit limit{addressSpaceInUse() + kRoom, RLIM_INFINITY};
    if (limit.rlim_cur == kRoom || ::setrlimit(RLIMIT_AS, &limit) != 0) {
        return 4;
    }
    {
        QPainter painter(&target);
        painter.drawImage(0, 0, mono);
    }
    return target.pixel(0, 0) == qRgb(0, 0, 0) && target.pixel(255, 1023) == qRgb(0, 0, 0) ? 0 : 5;
}

TEST(WorkerThreads, QtsPaintingEndsWhenNoNewThreadCanStart) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::_exit(paintWithNoRoomForThreads());
    }
    const auto ended = test::waitForChild(child, kDeadline);
    ASSERT_TRUE(ended) << "the painting still waits after " << kDeadline.count() << " s";
    const int status = *ended;
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: no worker, 4: no limit, 5: wrong pixels";
}

} // namespace
} // namespace tavo::window
