/*
 * Restores the window placement and the picture colours at start-up and stores them again, as
 * decimal text under kSettingsSection. restoreStartUpSettings reads the stored values, writes the
 * grown placement back and only then fits the window to the screen. Settings are reached through
 * SettingsAccess, so the rules are the same whether writes go to the profile at once or into a
 * pending list.
 */
#include "core/placement.h"

#include "core/settings.h"

#include <charconv>
#include <cstdint>
#include <optional>

namespace tavo {

namespace {

constexpr PaletteColour kDefaultBackColor{0x00FFFFFF}; // white
constexpr PaletteColour kDefaultForeColor{0x00000000}; // black
constexpr std::uint32_t kLargestColor = 0x00FFFFFF;

// Without a read function a key reads as empty, which counts as not stored.
std::string read(const SettingsAccess& settings, const char* key) {
    return settings.read ? settings.read(kSettingsSection, key) : std::string();
}

void write(const SettingsAccess& settings, const char* key, long long value) {
    if (settings.write) {
        settings.write(kSettingsSection, key, std::to_string(value));
    }
}

// "16777215" (0xFFFFFF) is the largest number taken; "16777216", "-1" and "red" give the fallback.
PaletteColour colourOr(const std::string& text, PaletteColour fallback) {
    const auto number = settingNumber(text);
    if (!number || *number < 0 || std::uint32_t(*number) > kLargestColor) {
        return fallback;
    }
    return PaletteColour{std::uint32_t(*number)};
}

// Cuts one direction of the window to the screen, which runs from areaStart for areaSize. A
// window that would not show whole along it (starting before the screen or past its end, or
// larger than the screen once cut) or that the cut leaves shorter than smallest takes the
// first-run placement along it, so that its frame and menu can always be reached.
void fitToScreen(int& start, int& size, int areaStart, int areaSize, int smallest) {
    // Summed in long long, because a stored start near the limit of int would overflow when the
    // size is added.
    const long long areaEnd = (long long)areaStart + areaSize;
    long long length = size;
    // With an area of 0 to 10000, start 8000 and size 5000 are cut to length 2000. If smallest is
    // 3000, the next test then resets them to start 320 and length 9680.
    if (length + start > areaEnd) {
        length = areaEnd - start;
    }
    // A start past the end has made length negative by now, and a start before the area is reset
    // rather than shifted.
    if (length <= 0 || length < smallest || start < areaStart || start >= areaEnd ||
        length > areaSize) {
        start = areaStart + kPlacementMargin;
        length = (long long)areaSize - kPlacementMargin;
    }
    size = int(length);
}

} // namespace

SettingsAccess profileSettings() {
    return {ReadSetting, WriteSetting};
}

// The returned write function refers to pending, which must outlive it. Reads still go to the
// profile and do not see the writes held there.
SettingsAccess profileSettingsWritingInto(std::vector<profile::ProfileEntry>& pending) {
    return {ReadSetting, [&pending](const std::string& section, const std::string& key,
                                    const std::string& value) {
                pending.push_back({section, key, value});
            }};
}

std::optional<int> settingNumber(const std::string& text) {
    std::size_t begin = text.find_first_not_of(" \t");
    std::size_t end = text.find_last_not_of(" \t");
    if (begin == std::string::npos) {
        return std::nullopt;
    }
    const char* first = text.data() + begin;
    const char* last = text.data() + end + 1;
    // from_chars accepts a minus but no plus, so a plus is skipped here. "+-5" keeps its plus and
    // is therefore rejected, as is a lone "+".
    if (*first == '+' && last - first > 1 && first[1] != '-') {
        ++first;
    }
    int value = 0;
    const auto [stop, error] = std::from_chars(first, last, value);
    // stop short of last means trailing characters, as in "12x"; a number too large for int sets
    // error.
    if (error != std::errc() || stop != last) {
        return std::nullopt;
    }
    return value;
}

WindowPlacement restoreStartUpSettings(const SettingsAccess& settings, ScreenTwips screen,
                                       SmallestWindow smallest, SharedValues& values) {
    values.PaletteBackColor = kDefaultBackColor;
    values.PaletteForeColor = kDefaultForeColor;
    WindowPlacement placement{screen.top + kPlacementMargin, screen.left + kPlacementMargin,
                              screen.height - kPlacementMargin, screen.width - kPlacementMargin};

    // HEIGHT alone decides whether anything is restored, colours included. A HEIGHT such as "abc"
    // still counts as stored: the height takes its default while the other keys are read.
    const std::string height = read(settings, "HEIGHT");
    if (!height.empty()) {
        placement.top = settingNumber(read(settings, "TOP")).value_or(placement.top);
        placement.left = settingNumber(read(settings, "LEFT")).value_or(placement.left);
        placement.height = settingNumber(height).value_or(placement.height);
        placement.width = settingNumber(read(settings, "WIDTH")).value_or(placement.width);
        const std::string back = read(settings, "BACK");
        // FORE is looked at only when BACK is stored; otherwise both colours keep their defaults.
        if (!back.empty()) {
            values.PaletteBackColor = colourOr(back, kDefaultBackColor);
            values.PaletteForeColor = colourOr(read(settings, "FORE"), kDefaultForeColor);
        }
        // Grown while the program runs; the exit stores the real placement.
        write(settings, "TOP", (long long)placement.top + kPlacementMargin);
        write(settings, "LEFT", (long long)placement.left + kPlacementMargin);
        write(settings, "HEIGHT", (long long)placement.height + kPlacementMargin);
        write(settings, "WIDTH", (long long)placement.width + kPlacementMargin);
        // Fitted after the writes, so the profile gets the uncut placement plus the margin: a TOP
        // of 500 is stored as 820 whatever the screen's size.
        fitToScreen(placement.top, placement.height, screen.top, screen.height, smallest.height);
        fitToScreen(placement.left, placement.width, screen.left, screen.width, smallest.width);
    }

    // Runs with or without stored settings, so the drawing colours match the palette colours
    // either way.
    values.DrawBackColor = toScreen(values.PaletteBackColor);
    values.DrawForeColor = toScreen(values.PaletteForeColor);
    return placement;
}

// Storing HEIGHT is what makes the next start-up restore instead of using the first-run placement.
void savePlacement(const SettingsAccess& settings, const WindowPlacement& placement) {
    write(settings, "TOP", placement.top);
    write(settings, "LEFT", placement.left);
    write(settings, "HEIGHT", placement.height);
    write(settings, "WIDTH", placement.width);
}

// restoreStartUpSettings reads back BACK and FORE and derives the drawing colours from them.
void saveColours(const SettingsAccess& settings, const SharedValues& values) {
    write(settings, "BACK", values.PaletteBackColor.value);
    write(settings, "FORE", values.PaletteForeColor.value);
    write(settings, "BUFBACK", values.DrawBackColor.value);
    write(settings, "BUFFORE", values.DrawForeColor.value);
}

} // namespace tavo
