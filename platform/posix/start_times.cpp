/*
 * Collects phase times in a fixed table and prints them once, in the order they were noted. The
 * state is unlocked, so calls must not overlap. Phases noted after the report are still stored but
 * not printed.
 */
#include "platform/posix/start_times.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iterator>

namespace tavo::start_times {
namespace {

struct Phase {
    const char* name;
    long long nanoseconds;
    long long processorNanoseconds;
};

long long nanosecondsOf(clockid_t clock) {
    timespec now{};
    ::clock_gettime(clock, &now);
    // 2 s and 5 ns give 2000000005.
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

const bool g_enabled = std::getenv("TAVO_START_TIMES") != nullptr;
Phase g_phases[32];
int g_count = 0;
bool g_reported = false;

} // namespace

void note(const char* phase) {
    if (!g_enabled || g_count == int(std::size(g_phases))) {
        return;
    }
    for (int i = 0; i < g_count; ++i) {
        // Compares addresses, not text, and the pointer is kept, so the name must stay valid until
        // report().
        if (g_phases[i].name == phase) {
            return;
        }
    }
    g_phases[g_count++] = {phase, nanosecondsOf(CLOCK_MONOTONIC),
                           nanosecondsOf(CLOCK_PROCESS_CPUTIME_ID)};
}

bool reportDue() {
    return g_enabled && !g_reported;
}

void report() {
    if (!g_enabled || g_reported) {
        return;
    }
    g_reported = true;
    for (int i = 0; i < g_count; ++i) {
        std::fprintf(stderr, "tavo-start %s %lld %lld\n", g_phases[i].name, g_phases[i].nanoseconds,
                     g_phases[i].processorNanoseconds);
    }
    std::fflush(stderr);
}

} // namespace tavo::start_times
