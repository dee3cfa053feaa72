#pragma once

#include "core/shared_values.h"
#include "platform/profile/profile.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tavo {

// How the placement rules reach the settings; profileSettings() gives the user's profile,
// tests give a map.
struct SettingsAccess {
    std::function<std::string(const std::string& section, const std::string& key)> read;
    std::function<void(const std::string& section, const std::string& key,
                       const std::string& value)>
        write;
};
SettingsAccess profileSettings();
// The user's profile with its writes held in pending instead, for WriteSettings to make with
// one rewrite of the file.
SettingsAccess profileSettingsWritingInto(std::vector<profile::ProfileEntry>& pending);

// The main window's outer rectangle, in twips.
struct WindowPlacement {
    int top = 0;
    int left = 0;
    int height = 0;
    int width = 0;
    friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

// The desktop's work area (the screen less its panels) in twips, in screen coordinates: what
// the placement rules call the screen.
struct ScreenTwips {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The smallest outer size in which the window can still be used, in twips: its frame and menu
// bar, wide enough for the menu bar's captions.
struct SmallestWindow {
    int width = 0;
    int height = 0;
};

// The distance from the screen's top and left edges the window keeps when nothing is restored;
// also what start-up adds to the stored placement while the program runs.
inline constexpr int kPlacementMargin = 320;

// Start-up: restores the placement and the palette colours when the profile holds a height,
// stores that placement grown by kPlacementMargin for the time the program runs, and cuts the
// window to the screen; without a stored height the window keeps kPlacementMargin from the
// top-left and is as much short of the screen's size. Values that are not whole numbers, and
// colours outside 0..0xFFFFFF, count as absent: their defaults are used. A window that would
// start off the screen along one direction, be larger than the screen along it even after the
// cut, or be left shorter than the smallest usable window by the cut, takes the first-run
// placement along it.
// The drawing colours become the screen-order forms of the palette colours, so the work
// surface shows the picture's own colours.
WindowPlacement restoreStartUpSettings(const SettingsAccess& settings, ScreenTwips screen,
                                       SmallestWindow smallest, SharedValues& values);

// Exit: stores TOP, LEFT, HEIGHT and WIDTH, in this order.
void savePlacement(const SettingsAccess& settings, const WindowPlacement& placement);

// The colour window's "remember": BACK, FORE, BUFBACK and BUFFORE, in this order.
void saveColours(const SettingsAccess& settings, const SharedValues& values);

// A stored whole number: optional blanks, an optional sign and decimal digits that fit in 32
// bits; nothing for anything else, the empty string included.
std::optional<int> settingNumber(const std::string& text);

} // namespace tavo
