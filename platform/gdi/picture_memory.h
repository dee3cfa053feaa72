#pragma once

#include <cstddef>

namespace tavo::gdi {

// Memory for picture-sized buffers. Large blocks are mapped on their own in small pages:
// huge pages would save address translations, but where the kernel builds a huge page of
// fresh memory when it is first touched, that costs several times its small pages, at random
// (a picture that came in 7 ms took 160 to 240 ms in one run of several). What does cost in
// fresh memory is the page faults of the first writes, more than the copying itself: a
// picture about to be written can have its pages made beforehand on a thread of their own.
// allocatePictureMemory throws std::bad_alloc when there is no memory.
void* allocatePictureMemory(std::size_t bytes);
void freePictureMemory(void* block, std::size_t bytes) noexcept;

// Maps a large block of bytes for the next allocatePictureMemory(bytes) to take, and starts
// making its pages on a thread of its own, from its start; the block is taken while that goes
// on, so that a writer starting from its end meets it halfway. Small blocks are not prepared.
// Without memory or a thread this does less or nothing, and the allocation does the rest;
// under a limit on the address space or the data it does nothing.
void preparePictureMemory(std::size_t bytes) noexcept;
// Unmaps a prepared block that no allocation took.
void dropPreparedPictureMemory() noexcept;

} // namespace tavo::gdi
