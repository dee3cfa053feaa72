#pragma once

#include "platform/profile/profile.h"

#include <cstddef>
#include <string>
#include <vector>

namespace tavo {

// The profile section that holds all of the program's settings.
inline constexpr char kSettingsSection[] = "TAVO";

// A value is read into a buffer of this many characters, its end marker included, so at most
// kSettingBufferSize - 1 characters of it come back.
inline constexpr std::size_t kSettingBufferSize = 128;

// One key of the user's profile, read afresh at every call: the value cut to 127 characters,
// or the empty string when the key is absent or the profile cannot be read.
std::string ReadSetting(const std::string& section, const std::string& key);

// Stores one key in the user's profile at once. A write the profile refuses is not reported;
// it never damages the profile.
void WriteSetting(const std::string& section, const std::string& key, const std::string& value);

// Stores the keys in the order given as WriteSetting would one by one, with one rewrite of the
// profile for all of them.
void WriteSettings(const std::vector<profile::ProfileEntry>& entries);

// The first count characters (not bytes) of UTF-8 text; a broken sequence counts one a byte.
std::string firstCharacters(const std::string& text, std::size_t count);

} // namespace tavo
