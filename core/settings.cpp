/*
 * Passes settings to and from the user's profile. ReadSetting shortens values with
 * firstCharacters, while the write functions hand theirs on uncut.
 */
#include "core/settings.h"

#include "platform/profile/profile.h"

namespace tavo {

std::string firstCharacters(const std::string& text, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t taken = 0; taken < count && at < text.size(); ++taken) {
        // Continuation bytes (10xxxxxx) join the byte before them, up to four bytes in all, so a
        // cut does not split a character: "é1" with count 1 gives both bytes of "é".
        std::size_t next = at + 1;
        while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80 &&
               next - at < 4) {
            ++next;
        }
        at = next;
    }
    return text.substr(0, at);
}

std::string ReadSetting(const std::string& section, const std::string& key) {
    const auto value = profile::readProfileString(section, key);
    return value ? firstCharacters(*value, kSettingBufferSize - 1) : std::string();
}

void WriteSetting(const std::string& section, const std::string& key, const std::string& value) {
    profile::writeProfileString(section, key, value);
}

void WriteSettings(const std::vector<profile::ProfileEntry>& entries) {
    profile::writeProfileStrings(entries);
}

} // namespace tavo
