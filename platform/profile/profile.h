#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tavo::profile {

// The user's profile: the INI file $XDG_CONFIG_HOME/tavo/tavo.ini (~/.config/tavo/tavo.ini when
// XDG_CONFIG_HOME is unset or not an absolute path). Every call reads the file afresh and every
// write reaches the file before it returns; nothing is cached.

// Where the profile lives; empty when no home folder can be found.
std::string profilePath();

// The value of key in section. Nothing when the key is absent, and also when the profile is
// missing, unreadable, not a regular file or too large to be a profile: a damaged profile reads
// as an empty one.
std::optional<std::string> readProfileString(const std::string& section, const std::string& key);

// Sets key in section, keeping every other line of the profile. The new text goes to a new file
// that is renamed over the profile, so a failed write leaves the profile as it was. A profile
// that exists but cannot be read is never replaced (that would lose its other entries), and an
// entry that would not read back unchanged is refused. Returns whether the profile was written.
bool writeProfileString(const std::string& section, const std::string& key,
                        const std::string& value);

// A key of a section and its value.
struct ProfileEntry {
    std::string section, key, value;
};

// Sets the keys in the order given, as one writeProfileString each would, with one rewrite of
// the profile for all of them: an entry that would not read back unchanged is left out, the
// others are written. Returns whether the profile was written.
bool writeProfileStrings(const std::vector<ProfileEntry>& entries);

} // namespace tavo::profile
