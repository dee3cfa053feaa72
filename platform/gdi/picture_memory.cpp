/*
 * Hands out blocks of 4 MiB or more aligned to 2 MiB with a huge-page hint, and smaller ones from
 * operator new.
 */
#include "platform/gdi/picture_memory.h"

#include <cstdlib>
#include <new>
#include <sys/mman.h>

namespace tavo::gdi {

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

bool isLarge(std::size_t bytes) {
    return bytes >= 2 * kHugePage;
}

} // namespace

void* allocatePictureMemory(std::size_t bytes) {
    if (!isLarge(bytes)) {
        return ::operator new(bytes);
    }
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    // The rounding sum can wrap round for sizes near the maximum, which shows as a smaller result.
    if (rounded < bytes) {
        throw std::bad_alloc();
    }
    void* block = std::aligned_alloc(kHugePage, rounded);
    if (!block) {
        throw std::bad_alloc();
    }
#ifdef MADV_HUGEPAGE
    ::madvise(block, rounded, MADV_HUGEPAGE); // only advice: small pages work as well
#endif
    return block;
}

// bytes must equal the size allocated, since it alone selects the matching release call.
void freePictureMemory(void* block, std::size_t bytes) noexcept {
    if (!isLarge(bytes)) {
        ::operator delete(block);
        return;
    }
    std::free(block);
}

} // namespace tavo::gdi
