/*
 * Converts between UTF-8 and code points. Decoding never fails: bad input turns into replacement
 * characters, and each round moves on by at least one byte, so it ends for any input.
 */
#include "tools/bidconvert/utf8.h"

namespace tavo::bidconvert {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The length of the sequence led by lead, and the smallest code point it may carry.
bool sequenceOf(unsigned char lead, int& length, char32_t& least, char32_t& value) {
    if (lead < 0x80) {
        length = 1, least = 0, value = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, least = 0x80, value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, least = 0x800, value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, least = 0x10000, value = lead & 0x07;
    } else {
        // A continuation byte (0x80 to 0xBF) or 0xF8 and above cannot lead a sequence.
        return false;
    }
    return true;
}

} // namespace

void forEachCodePoint(std::string_view text, const std::function<void(char32_t)>& onCodePoint) {
    std::size_t at = 0;
    while (at < text.size()) {
        int length = 0;
        char32_t least = 0;
        char32_t value = 0;
        // The length is checked against the text before the loop reads the following bytes.
        bool good = sequenceOf(static_cast<unsigned char>(text[at]), length, least, value) &&
                    at + std::size_t(length) <= text.size();
        for (int i = 1; good && i < length; ++i) {
            const auto next = static_cast<unsigned char>(text[at + std::size_t(i)]);
            good = (next & 0xC0) == 0x80;
            value = (value << 6) | (next & 0x3F);
        }
        // The least value rejects overlong forms: C0 AF carries 0x2F, below 0x80.
        good = good && value >= least && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
        onCodePoint(good ? value : kReplacement);
        // After an error only one byte is skipped, so a good character behind a broken sequence
        // survives: E2 82 41 gives two replacements and then A.
        at += good ? std::size_t(length) : 1;
    }
}

void appendUtf8(std::string& text, char32_t c) {
    if (c < 0x80) {
        text += char(c);
        return;
    }
    // The number of continuation bytes, six bits each. U+20AC has 2: its top bits make E2, the
    // rest 82 and AC.
    const int tail = c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
    const unsigned char leads[] = {0xC0, 0xE0, 0xF0};
    text += char(leads[tail - 1] | (c >> (6 * tail)));
    for (int shift = 6 * (tail - 1); shift >= 0; shift -= 6) {
        text += char(0x80 | ((c >> shift) & 0x3F));
    }
}

} // namespace tavo::bidconvert
