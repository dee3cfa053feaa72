/*
 * Holds the table of preset colours from which the colour window builds its boxes, using row and
 * column as indexes for both colour and position.
 */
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

} // namespace tavo::colour
