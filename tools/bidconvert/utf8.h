#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tavo::bidconvert {

// Gives the code points of a UTF-8 text in order; each byte that does not belong to a well
// formed sequence (overlong forms and surrogates included) gives U+FFFD.
void forEachCodePoint(std::string_view text, const std::function<void(char32_t)>& onCodePoint);

// Appends a code point (at most U+10FFFF) as UTF-8.
void appendUtf8(std::string& text, char32_t c);

} // namespace tavo::bidconvert
