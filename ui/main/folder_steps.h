#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tavo {

// The order in which a file manager lists names: letters compared without regard to case,
// each run of digits by its number ("scan2" before "scan10"). Names equal in that order
// (such as "a1" and "a01", or "A" and "a") keep a fixed order by their bytes.
bool namedBefore(std::string_view a, std::string_view b);

// Which way a folder key steps through the folder.
enum class FolderStep { Next, Previous };

// Whether a file is a picture the folder keys stop at.
using PictureTest = std::function<bool(const std::string& path)>;
// A file whose header is that of a BID file (one whose rows are missing still counts, so
// that opening it says so).
bool isBidFile(const std::string& path);

// The regular file (links followed) of current's folder that comes next in that order, or
// before, and that isPicture takes; nothing at either end or when the folder cannot be read.
// The folder is read at each call. current need not exist any more: its name still marks the
// place. The file found is named in current's form: its folder part as written ("a.bid" gives
// "b.bid", "./x/a.bid" gives "./x/b.bid").
std::optional<std::string> steppedFile(const std::string& current, FolderStep step,
                                       const PictureTest& isPicture = isBidFile);

} // namespace tavo
