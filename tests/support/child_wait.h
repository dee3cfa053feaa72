// Waits for a child process with a deadline, for tests that watch a program that might never
// end: a child still running at the deadline is killed and reported as not ended.
#pragma once

#include <chrono>
#include <csignal>
#include <optional>
#include <sys/wait.h>
#include <thread>

namespace tavo::test {

// The child's wait status, or nothing when it had not ended by the deadline.
inline std::optional<int> waitForChild(pid_t child, std::chrono::seconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    int status = 0;
    pid_t done = 0;
    while ((done = ::waitpid(child, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (done == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        return std::nullopt;
    }
    return status;
}

} // namespace tavo::test
