#pragma once

#include <cstdint>

namespace tavo {

// A colour in palette order: blue + green × 256 + red × 65536, the byte order blue, green,
// red, 0 of a bitmap palette entry. The picture's two colours and the profile keys BACK and
// FORE are kept this way.
struct PaletteColour {
    std::uint32_t value = 0;
    friend constexpr bool operator==(PaletteColour, PaletteColour) = default;
};

// A colour in screen order: red + green × 256 + blue × 65536, as windows, drawing surfaces
// and the window layouts take it (and the profile keys BUFBACK and BUFFORE).
struct ScreenColour {
    std::uint32_t value = 0;
    friend constexpr bool operator==(ScreenColour, ScreenColour) = default;
};

namespace detail {
// The two orders differ only in which outer byte holds red and which blue.
constexpr std::uint32_t exchangeOuterBytes(std::uint32_t colour) {
    return (colour & 0x0000FF00u) | ((colour & 0xFFu) << 16) | ((colour >> 16) & 0xFFu);
}
} // namespace detail

constexpr ScreenColour toScreen(PaletteColour colour) {
    return ScreenColour{detail::exchangeOuterBytes(colour.value)};
}

constexpr PaletteColour toPalette(ScreenColour colour) {
    return PaletteColour{detail::exchangeOuterBytes(colour.value)};
}

} // namespace tavo
