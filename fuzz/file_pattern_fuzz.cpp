// The chooser's file-name patterns against the C library's fnmatch with FNM_CASEFOLD, for
// the patterns both understand alike: one pattern of "*", "?" and plain characters.
// Input: the pattern, a NUL byte, then the name.
#include "fuzz/fuzz_input.h"
#include "ui/file/file_pattern.h"

#include <fnmatch.h>
#include <string>
#include <string_view>

namespace {

// fnmatch reads "[" and "\" as its own syntax; ";" separates our patterns; blanks around a
// pattern are not part of it; "*.*" is every name for us.
bool comparable(std::string_view pattern) {
    return !pattern.empty() && pattern.find_first_of("[\\;") == std::string_view::npos &&
           pattern.front() != ' ' && pattern.back() != ' ' && pattern != "*.*";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    if (split == std::string_view::npos) {
        return 0;
    }
    const std::string pattern(input.substr(0, split));
    const std::string name(input.substr(split + 1));
    const bool ours = tavo::matchesFilePattern(name, pattern);
    if (name.find('\0') != std::string::npos || !comparable(pattern)) {
        return 0;
    }
    const bool theirs = ::fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
    tavo::fuzz::require(ours == theirs, "a pattern matches as fnmatch(FNM_CASEFOLD) does");
    return 0;
}
