#include "platform/picture/colour.h"

#include <gtest/gtest.h>

namespace tavo {
namespace {

// Three different bytes show which of them trade places; the top byte is never a colour.
static_assert(toScreen(PaletteColour{0x00123456}) == ScreenColour{0x00563412});
static_assert(toPalette(ScreenColour{0x00563412}) == PaletteColour{0x00123456});
static_assert(toScreen(PaletteColour{0xFF0000FF}) == ScreenColour{0x00FF0000});
static_assert(toPalette(toScreen(PaletteColour{0x00ABCDEF})) == PaletteColour{0x00ABCDEF});

TEST(Colour, PureRedIsTheHighByteInPaletteOrderAndTheLowByteOnScreen) {
    EXPECT_EQ(toScreen(PaletteColour{0x00FF0000}).value, 0x000000FFu);
    EXPECT_EQ(toPalette(ScreenColour{0x000000FF}).value, 0x00FF0000u);
}

} // namespace
} // namespace tavo
