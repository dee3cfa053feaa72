// The temporary-picture loader and what the window does with a loaded picture: every zoom
// factor on a fuzzed client size, and the expansion of parts of the picture for the screen.
// Input: one byte choosing the factor, two bytes each for the client width and height, then
// the BMP file.
#include "fuzz/fuzz_input.h"
#include "platform/gdi/expand.h"
#include "platform/gdi/zoom.h"
#include "platform/picture/mono_bmp.h"

#include <algorithm>
#include <vector>

namespace {

using namespace tavo;

// One byte picks the factor by its remainder: 9 % 6 = 3 gives 1 / 1.5.
constexpr float kFactors[] = {0.25f, 1.0f / 3.0f, 0.5f, 1.0f / 1.5f, 2.0f, 1.0f};
constexpr std::int64_t kLargestZoomed = std::int64_t(1) << 22; // pixels worth expanding

// Expands a part of the picture and checks it pixel for pixel against the bitmap.
void checkExpansion(const gdi::MonoBitmap& bitmap, gdi::IntRect part) {
    // The vector starts as zeros and the two colours are 1 and 2, so a pixel that expandMono
    // leaves unwritten fails the comparison too.
    std::vector<std::uint32_t> out(std::size_t(part.w) * std::size_t(part.h));
    gdi::expandMono(bitmap, part, 1, 2, out.data(), std::size_t(part.w));
    for (std::int32_t y = 0; y < part.h; ++y) {
        for (std::int32_t x = 0; x < part.w; ++x) {
            const std::uint32_t want = bitmap.pixel(part.x + x, part.y + y) ? 2 : 1;
            fuzz::require(out[std::size_t(y) * std::size_t(part.w) + std::size_t(x)] == want,
                          "an expanded pixel is its picture pixel's colour");
        }
    }
}

// Asks for the plan first, so that a result over 4194304 pixels is given up before zoomPicture is
// called. What is zoomed is then held to the plan's size, and its corner to its own colour().
void zoomAndExpand(const gdi::MonoBitmap& bitmap, float zoom, std::int32_t clientWidth,
                   std::int32_t clientHeight) {
    const gdi::ZoomPlan plan =
        gdi::zoomPlan(bitmap.width, bitmap.height, clientWidth, clientHeight, zoom);
    // The product is taken in 64 bits, as two large sides could overflow 32.
    if (std::int64_t(plan.width) * plan.height > kLargestZoomed) {
        return;
    }
    const gdi::ZoomedBitmap zoomed = gdi::zoomPicture(bitmap, clientWidth, clientHeight, zoom);
    const bool planEmpty = plan.width <= 0 || plan.height <= 0;
    fuzz::require(planEmpty ? zoomed.anyFore.empty()
                            : zoomed.width == plan.width && zoomed.height == plan.height,
                  "the zoomed picture has the planned size");
    if (zoomed.width <= 0 || zoomed.height <= 0) {
        return;
    }
    // At most 64 by 64 pixels are compared, which bounds the cost of a run whatever the zoomed
    // size.
    const gdi::IntRect part{0, 0, std::min(zoomed.width, 64), std::min(zoomed.height, 64)};
    std::vector<std::uint32_t> out(std::size_t(part.w) * std::size_t(part.h));
    gdi::expandZoomed(zoomed, part, 0x00F0F0F0, 0x003C0FF3, out.data(), std::size_t(part.w));
    for (std::int32_t y = 0; y < part.h; ++y) {
        for (std::int32_t x = 0; x < part.w; ++x) {
            fuzz::require(out[std::size_t(y) * std::size_t(part.w) + std::size_t(x)] ==
                              zoomed.colour(x, y, 0x00F0F0F0, 0x003C0FF3),
                          "an expanded zoomed pixel is its colour");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5) {
        return 0;
    }
    const float zoom = kFactors[data[0] % std::size(kFactors)];
    // The high byte gives only its lowest three bits, so a side runs from 0 to 2047: bytes 0x20
    // and 0x0B give 32 + 3 * 256 = 800. Zero is let through on purpose of the test, as an empty
    // client area.
    const std::int32_t clientWidth = data[1] | (data[2] & 0x07) << 8;
    const std::int32_t clientHeight = data[3] | (data[4] & 0x07) << 8;
    const UniqueFd file = fuzz::memoryFile(data + 5, size - 5);
    picture::MonoPicture picture;
    // A mark to recognise later: a refused load has to leave this colour, and the empty bitmap,
    // untouched.
    picture.backColour = PaletteColour{7};
    const picture::LoadResult result = picture::loadMonoBmp(fuzz::pathOf(file), picture);
    if (result != picture::LoadResult::Loaded) {
        fuzz::require(picture.backColour == PaletteColour{7} && picture.bitmap.empty(),
                      "a refused file leaves the picture as it was");
        return 0;
    }
    const gdi::MonoBitmap& bitmap = picture.bitmap;
    // These bounds come before the expansions, which read pixels by them. A row of 9 pixels needs
    // (9 + 7) / 8 = 2 bytes; a longer stride is accepted.
    fuzz::require(bitmap.width > 0 && bitmap.height > 0 &&
                      bitmap.stride >= (std::size_t(bitmap.width) + 7) / 8 &&
                      bitmap.bits.size() >= bitmap.stride * std::size_t(bitmap.height),
                  "a loaded picture holds all its rows");
    checkExpansion(bitmap, {0, 0, std::min(bitmap.width, 80), std::min(bitmap.height, 8)});
    // Starts in the middle, often inside a byte, and runs to the last column: width 21 gives x =
    // 10 and w = 21 - 10 = 11, ending exactly at 21.
    checkExpansion(bitmap, {bitmap.width / 2, bitmap.height / 2, bitmap.width - bitmap.width / 2,
                            std::min(bitmap.height - bitmap.height / 2, 4)});
    zoomAndExpand(bitmap, zoom, clientWidth, clientHeight);
    return 0;
}
