#pragma once

#include <cstddef>

namespace tavo::gdi {

// Memory for picture-sized buffers. Large blocks are aligned to and asked for in huge pages,
// which the first writes into fresh memory fill several times faster and which painting and
// zooming walk through with fewer address translations. Throws std::bad_alloc when there is
// no memory.
void* allocatePictureMemory(std::size_t bytes);
void freePictureMemory(void* block, std::size_t bytes) noexcept;

} // namespace tavo::gdi
