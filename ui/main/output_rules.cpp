/*
 * Works out a file name, a selected area and a window size purely from the arguments. The three
 * functions share no state and do not call each other, so they can be used in any order.
 */
#include "ui/main/output_rules.h"

#include "ui/main/drawing_geometry.h"
#include "ui/main/viewport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tavo::output {

std::string bmpTargetName(const std::string& bidFileName) {
    std::size_t end = bidFileName.size();
    for (int characters = 0; characters < 3 && end > 0; ++characters) {
        std::size_t start = end - 1;
        // Continuation bytes 10xxxxxx go with the lead byte before them, up to three.
        while (start > 0 && end - start < 4 &&
               (static_cast<unsigned char>(bidFileName[start]) & 0xC0) == 0x80) {
            --start;
        }
        const auto lead = static_cast<unsigned char>(bidFileName[start]);
        const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        // If the lead byte's length fits the bytes found, the whole character goes; otherwise just
        // the last byte. Cutting "x" plus a two-byte character moves end from 3 to 1, while "a"
        // plus a stray continuation byte goes from 2 to 1.
        end = length == end - start ? start : end - 1;
    }
    return bidFileName.substr(0, end) + "BMP";
}

gdi::IntRect selectionRect(float startX, float startY, float endX, float endY, std::int32_t width,
                           std::int32_t height) {
    // A drag from (10, 20) back to (4, 25) gives left 4, top 20, width 7 and height 6.
    const gdi::IntRect taken{drawing::toPixel(std::min(startX, endX)),
                             drawing::toPixel(std::min(startY, endY)),
                             drawing::toPixel(std::fabs(endX - startX) + 1),
                             drawing::toPixel(std::fabs(endY - startY) + 1)};
    return gdi::intersected(taken, {0, 0, width, height});
}

OuterSize fittedOuterSize(OuterSize outer, int clientWidth, int clientHeight,
                          std::int32_t pictureWidth, std::int32_t pictureHeight, OuterSize workArea,
                          OuterSize smallest) {
    const auto wanted = [](int outerSide, int clientSide, std::int32_t pictureSide) {
        // The sum is made in 64 bits so that a huge picture side plus the frame cannot overflow.
        return std::int64_t(std::max(outerSide - clientSide, 0)) +
               std::max<std::int32_t>(pictureSide, 0);
    };
    if (pictureWidth <= 0 || pictureHeight <= 0) {
        return smallest;
    }
    const std::int64_t across = wanted(outer.width, clientWidth, pictureWidth);
    const std::int64_t down = wanted(outer.height, clientHeight, pictureHeight);
    // A work area side of 0 or less sets no limit.
    const auto cut = [](std::int64_t side, int area) { return area > 0 && side > area; };
    // A bar on one axis can make the other one too long in turn; twice settles it.
    bool acrossCut = false;
    bool downCut = false;
    // With bars of 20, a wanted 790 x 700 in an area of 800 x 600 first cuts only the height; the
    // second pass sees 790 + 20 = 810 and cuts the width too.
    for (int pass = 0; pass < 2; ++pass) {
        acrossCut = cut(across + (downCut ? view::kBarThickness : 0), workArea.width);
        downCut = cut(down + (acrossCut ? view::kBarThickness : 0), workArea.height);
    }
    const auto side = [](std::int64_t length, int area) {
        return int(area > 0 ? std::min<std::int64_t>(length, area) : length);
    };
    return {side(across + (downCut ? view::kBarThickness : 0), workArea.width),
            side(down + (acrossCut ? view::kBarThickness : 0), workArea.height)};
}

} // namespace tavo::output
