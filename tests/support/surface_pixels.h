/*
 * Compares two surfaces for tests, first by size and then pixel by pixel, and explains the first
 * difference in the assertion's message.
 */
#pragma once

#include "platform/gdi/surface.h"

#include <gtest/gtest.h>

namespace tavo::test {

// Every pixel of two surfaces, reporting the first that differs.
inline ::testing::AssertionResult samePixels(const gdi::Surface& actual,
                                             const gdi::Surface& expected) {
    // Sizes come first, so that the loops below stay inside both surfaces.
    if (actual.width() != expected.width() || actual.height() != expected.height()) {
        return ::testing::AssertionFailure()
               << "size " << actual.width() << "x" << actual.height() << ", expected "
               << expected.width() << "x" << expected.height();
    }
    for (std::int32_t y = 0; y < actual.height(); ++y) {
        for (std::int32_t x = 0; x < actual.width(); ++x) {
            if (actual.pixel(x, y) != expected.pixel(x, y)) {
                // std::hex stays in force for what follows it, so the coordinates are decimal and
                // both pixel values hexadecimal.
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << std::hex << actual.pixel(x, y)
                       << ", expected " << expected.pixel(x, y);
            }
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace tavo::test
