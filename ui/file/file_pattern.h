#pragma once

#include <string_view>

namespace tavo {

// Whether a file name matches a file-list pattern such as "*.BID". The pattern may hold several
// patterns separated by ";"; "*" stands for any run of characters and "?" for one. ASCII letters
// match without regard to case, and "*.*" stands for every name, also one without a dot, as
// file patterns always have.
bool matchesFilePattern(std::string_view name, std::string_view pattern);

} // namespace tavo
