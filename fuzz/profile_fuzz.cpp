// The profile's INI text: reading any text, and writing a key into it. What was written reads
// back unchanged, and every other key reads as before.
// Input: section, key, value, a second section and key to watch, each ended by a NUL byte,
// then the text of the profile.
#include "fuzz/fuzz_input.h"
#include "platform/profile/ini_text.h"

#include <string_view>

namespace {

// Takes the next NUL-ended field off the front of input; false when there is none.
bool takeField(std::string_view& input, std::string_view& field) {
    const std::size_t end = input.find('\0');
    if (end == std::string_view::npos) {
        return false;
    }
    field = input.substr(0, end);
    input.remove_prefix(end + 1);
    return true;
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tavo;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string_view section, key, value, otherSection, otherKey;
    if (!takeField(input, section) || !takeField(input, key) || !takeField(input, value) ||
        !takeField(input, otherSection) || !takeField(input, otherKey)) {
        return 0;
    }
    const std::string_view text = input;
    const auto before = profile::findIniValue(text, otherSection, otherKey);
    if (!profile::isWritableIniEntry(section, key, value)) {
        return 0;
    }
    const std::string written = profile::withIniValue(text, section, key, value);
    fuzz::require(profile::findIniValue(written, section, key) == std::string(value),
                  "a written key reads back as written");
    if (!sameName(section, otherSection) || !sameName(key, otherKey)) {
        fuzz::require(profile::findIniValue(written, otherSection, otherKey) == before,
                      "every other key reads as before");
    }
    fuzz::require(profile::withIniValue(written, section, key, value) == written,
                  "writing the same value again changes nothing");
    return 0;
}
