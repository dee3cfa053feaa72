#pragma once

#include <array>

namespace tavo::colour {

struct Rgb {
    int red, green, blue;
};

// These counts size the table and bound the loops over it. Raising one without adding entries
// compiles, but the new places are zero-filled and appear as black boxes.
inline constexpr int kPresetRows = 13;
inline constexpr int kPresetColumns = 3;

// The 39 preset colours, row by row, each row's three columns from left to right.
inline constexpr std::array<std::array<Rgb, kPresetColumns>, kPresetRows> kPresets{{
    {{{0, 0, 0}, {128, 128, 128}, {255, 255, 255}}},
    {{{255, 0, 0}, {255, 128, 128}, {255, 192, 192}}},
    {{{255, 128, 0}, {255, 192, 128}, {255, 224, 192}}},
    {{{255, 255, 0}, {255, 255, 128}, {255, 255, 224}}},
    {{{0, 255, 0}, {128, 255, 128}, {192, 255, 192}}},
    {{{0, 255, 255}, {128, 255, 255}, {192, 255, 255}}},
    {{{0, 0, 255}, {128, 128, 255}, {192, 192, 255}}},
    {{{255, 0, 255}, {255, 128, 255}, {255, 192, 255}}},
    {{{64, 0, 0}, {128, 0, 0}, {192, 0, 0}}},
    {{{128, 64, 64}, {128, 64, 0}, {192, 64, 0}}},
    {{{64, 64, 0}, {128, 128, 0}, {192, 192, 0}}},
    {{{0, 64, 0}, {0, 128, 0}, {0, 192, 0}}},
    {{{0, 64, 64}, {0, 128, 128}, {0, 192, 192}}},
}};

// The name a screen reader speaks for each preset, in the same order.
inline constexpr std::array<std::array<const char*, kPresetColumns>, kPresetRows> kPresetNames{{
    {{"黒", "灰色", "白"}},
    {{"赤", "明るい赤", "薄い赤"}},
    {{"橙", "明るい橙", "薄い橙"}},
    {{"黄", "明るい黄", "薄い黄"}},
    {{"緑", "明るい緑", "薄い緑"}},
    {{"水色", "明るい水色", "薄い水色"}},
    {{"青", "明るい青", "薄い青"}},
    {{"赤紫", "明るい赤紫", "薄い赤紫"}},
    {{"黒に近い赤", "暗い赤", "濃い赤"}},
    {{"くすんだ赤", "茶", "赤茶"}},
    {{"暗いオリーブ", "オリーブ", "暗い黄"}},
    {{"深緑", "暗い緑", "濃い緑"}},
    {{"暗い青緑", "青緑", "濃い水色"}},
}};

} // namespace tavo::colour
