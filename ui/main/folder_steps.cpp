/*
 * Finds the neighbour of a file by listing its folder, sorting the names and searching outwards
 * from the place the current name has or would have. The sort and both binary searches use
 * namedBefore and must keep to the same order. The picture test runs on the nearest candidate
 * first and stops at the first match, so files further away are not tested.
 */
#include "ui/main/folder_steps.h"

#include "core/bid_convert.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace tavo {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

char folded(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// The digits of the run at text[at], without its leading zeros; at moves past the run.
std::string_view digitRun(std::string_view text, std::size_t& at) {
    // The last digit stays even when it is zero: "007" gives "7" and "000" gives "0".
    while (at + 1 < text.size() && text[at] == '0' && isDigit(text[at + 1])) {
        ++at;
    }
    const std::size_t first = at;
    while (at < text.size() && isDigit(text[at])) {
        ++at;
    }
    return text.substr(first, at - first);
}

// Negative, zero or positive as a comes before, level with or after b in the listing order.
int listingOrder(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            const std::string_view x = digitRun(a, i);
            const std::string_view y = digitRun(b, j);
            // Without leading zeros the longer run is the larger number, and runs of equal length
            // compare as text. Nothing is converted to an integer, so long runs cannot overflow.
            if (x.size() != y.size()) {
                return x.size() < y.size() ? -1 : 1;
            }
            if (const int c = x.compare(y); c != 0) {
                return c;
            }
            continue;
        }
        // Unsigned, so that bytes above 127 come after ASCII whether or not char is signed.
        const auto ca = static_cast<unsigned char>(folded(a[i]));
        const auto cb = static_cast<unsigned char>(folded(b[j]));
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
        ++i;
        ++j;
    }
    // At least one name is used up here; the one with text left comes later: "a" against "a1"
    // gives 0 - 1 = -1.
    return int(a.size() - i > 0) - int(b.size() - j > 0);
}

} // namespace

bool namedBefore(std::string_view a, std::string_view b) {
    const int order = listingOrder(a, b);
    // The byte comparison puts "a01" before "a1". Were they level, upper_bound would step past
    // both and one would be skipped.
    return order != 0 ? order < 0 : a < b;
}

bool isBidFile(const std::string& path) {
    return openBidFile(path).outcome != ConvertOutcome::NotBidFile;
}

std::optional<std::string> steppedFile(const std::string& current, FolderStep step,
                                       const PictureTest& isPicture) {
    namespace fs = std::filesystem;
    // The next file is named as current is: the same folder part, word for word.
    const std::size_t slash = current.rfind('/');
    const std::string prefix = slash == std::string::npos ? "" : current.substr(0, slash + 1);
    const fs::path folder = prefix.empty() ? fs::path(".") : fs::path(prefix);
    const std::string here = current.substr(prefix.size());
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        // Kept apart from error, so an entry whose kind cannot be read is left out without ending
        // the listing.
        std::error_code kindError;
        if (it->is_regular_file(kindError)) {
            names.push_back(it->path().filename().string());
        }
    }
    if (error) {
        return std::nullopt;
    }
    std::sort(names.begin(), names.end(), namedBefore);
    const auto isPictureNamed = [&](const std::string& name) {
        return name != here && isPicture(prefix + name);
    };
    if (step == FolderStep::Next) {
        const auto after = std::upper_bound(names.begin(), names.end(), here, namedBefore);
        const auto found = std::find_if(after, names.end(), isPictureNamed);
        return found == names.end() ? std::nullopt : std::optional(prefix + *found);
    }
    // Reversing lower_bound starts at the name just before here: among a1, a2, a10 with here a2,
    // the search begins at a1.
    const auto before =
        std::make_reverse_iterator(std::lower_bound(names.begin(), names.end(), here, namedBefore));
    const auto found = std::find_if(before, names.rend(), isPictureNamed);
    return found == names.rend() ? std::nullopt : std::optional(prefix + *found);
}

} // namespace tavo
