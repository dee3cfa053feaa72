#pragma once

#include "platform/gdi/surface.h"

#include <random>
#include <string>
#include <vector>

namespace tavo::gdi::testing {

inline constexpr std::uint32_t kPaper = 0x00FFFFFFu;
inline constexpr std::uint32_t kInk = 0x00000000u;

// The surface as rows of '#' (ink) and '.' (anything else), for pictures of a few pixels.
inline std::vector<std::string> art(const Surface& surface) {
    std::vector<std::string> rows;
    for (std::int32_t y = 0; y < surface.height(); ++y) {
        std::string row;
        for (std::int32_t x = 0; x < surface.width(); ++x)
            row += surface.pixel(x, y) == kInk ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// A surface of random colours, drawn from random row by row.
inline Surface randomSurface(std::int32_t w, std::int32_t h, std::mt19937& random) {
    Surface surface(w, h);
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x)
            surface.setPixel(x, y, std::uint32_t(random()));
    return surface;
}

inline Surface paperSurface(std::int32_t w, std::int32_t h) {
    return Surface(w, h, kPaper);
}

// A surface drawn from art: '#' ink, anything else paper.
inline Surface fromArt(const std::vector<std::string>& rows) {
    Surface surface(std::int32_t(rows[0].size()), std::int32_t(rows.size()), kPaper);
    for (std::int32_t y = 0; y < surface.height(); ++y)
        for (std::int32_t x = 0; x < surface.width(); ++x)
            if (rows[std::size_t(y)][std::size_t(x)] == '#')
                surface.setPixel(x, y, kInk);
    return surface;
}

// The bounding rectangle of the pixels that differ between two surfaces of one size.
inline IntRect changedRect(const Surface& before, const Surface& after) {
    std::int32_t left = after.width(), top = after.height(), right = -1, bottom = -1;
    for (std::int32_t y = 0; y < after.height(); ++y)
        for (std::int32_t x = 0; x < after.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

inline bool samePixels(const Surface& a, const Surface& b) {
    if (a.width() != b.width() || a.height() != b.height())
        return false;
    for (std::int32_t y = 0; y < a.height(); ++y)
        for (std::int32_t x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return false;
    return true;
}

} // namespace tavo::gdi::testing
