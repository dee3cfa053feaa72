#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavo::profile {

// The text of an INI file as the profile keeps it: "[section]" lines, "key=value" lines below
// them, and anything else (comments, blank lines, damaged lines) kept as it is. Section and
// key names are compared without regard to ASCII letter case, as profile names always were;
// names and values keep the spelling they were written with. Blanks around names and values
// are not part of them. Only the first section of a name and its first key of a name count.

// The value of key in section, or nothing when the key is absent.
std::optional<std::string> findIniValue(std::string_view text, std::string_view section,
                                        std::string_view key);

// Whether a section name, key name and value can be written so that they read back unchanged
// and never break the file into other lines (no line breaks, no NUL, no "=" in a key, no
// blanks around a value ...).
bool isWritableIniEntry(std::string_view section, std::string_view key, std::string_view value);

// text with key set to value in section; every other line stays as it was. An existing key
// keeps its line and its spelling, a new key goes after the last entry of its section, and a
// new section is added at the end. The entry must be writable (isWritableIniEntry).
std::string withIniValue(std::string_view text, std::string_view section, std::string_view key,
                         std::string_view value);

} // namespace tavo::profile
