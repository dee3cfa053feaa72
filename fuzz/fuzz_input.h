#pragma once

// What the fuzz targets share: the input as an unnamed in-memory file, so that no target
// leaves anything in a folder, and a way to stop with a report when a rule is broken.

#include "platform/posix/unique_fd.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace tavo::fuzz {

// A regular file in memory holding the bytes, read from its start.
inline UniqueFd memoryFile(const std::uint8_t* data, std::size_t size) {
    UniqueFd fd(::memfd_create("tavo-fuzz", MFD_CLOEXEC));
    if (!fd || !writeFully(fd.get(), data, size)) {
        std::abort();
    }
    return fd;
}

// The file's name as the loaders take it.
inline std::string pathOf(const UniqueFd& fd) {
    return "/proc/self/fd/" + std::to_string(fd.get());
}

[[noreturn]] inline void broken(const char* rule) {
    std::fprintf(stderr, "rule broken: %s\n", rule);
    std::abort();
}

inline void require(bool holds, const char* rule) {
    if (!holds) {
        broken(rule);
    }
}

} // namespace tavo::fuzz
