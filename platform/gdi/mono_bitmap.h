#pragma once

#include "platform/gdi/picture_memory.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace tavo::gdi {

// An allocator of picture memory (see picture_memory.h) whose resize without a value leaves
// the new bytes as they come, so a picture that is read straight into its rows is not also
// zeroed first.
template <typename T> struct UninitialisedAllocator : std::allocator<T> {
    template <typename U> struct rebind { using other = UninitialisedAllocator<U>; };
    UninitialisedAllocator() = default;
    template <typename U> UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        if (n > std::size_t(-1) / sizeof(T)) {
            throw std::bad_alloc();
        }
        return static_cast<T*>(allocatePictureMemory(n * sizeof(T)));
    }
    void deallocate(T* at, std::size_t n) noexcept { freePictureMemory(at, n * sizeof(T)); }
    template <typename U> void construct(U* at) noexcept { ::new (static_cast<void*>(at)) U; }
    template <typename U, typename... Args> void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};

// A picture of one bit a pixel: rows top first, the most significant bit of a byte is the
// leftmost pixel, 1 is a foreground pixel (palette entry 1) and 0 a background pixel.
// Bits right of the last pixel of a row are kept zero by everything in this folder, but are
// never read as pixels, so a picture loaded with other padding works as well.
struct MonoBitmap {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::size_t stride = 0; // bytes per row, at least (width + 7) / 8
    std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>> bits;

    // All background. Rows are padded to whole 64-bit words; a size below 0 counts as 0.
    static MonoBitmap blank(std::int32_t width, std::int32_t height);

    bool empty() const { return width <= 0 || height <= 0; }
    const std::uint8_t* row(std::int32_t y) const { return bits.data() + std::size_t(y) * stride; }
    std::uint8_t* row(std::int32_t y) { return bits.data() + std::size_t(y) * stride; }
    bool pixel(std::int32_t x, std::int32_t y) const {
        return (row(y)[x >> 3] >> (7 - (x & 7))) & 1;
    }
    void setPixel(std::int32_t x, std::int32_t y, bool foreground);
};

// A rectangle in pixels; w and h may be zero (empty).
struct IntRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t w = 0;
    std::int32_t h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    friend bool operator==(const IntRect&, const IntRect&) = default;
};

// The overlap of two rectangles; empty (all zero) when they do not overlap.
IntRect intersected(const IntRect& a, const IntRect& b);

} // namespace tavo::gdi
