#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tavo {

// What the chooser shows of one folder: the names of its files and of its subfolders, each
// sorted without regard to letter case. Names that begin with a dot are hidden entries and
// left out. Links count as what they lead to; broken links are left out.
struct FolderListing {
    std::vector<std::string> files;
    std::vector<std::string> folders;
};

// Nothing when the folder cannot be read.
std::optional<FolderListing> listFolder(const std::string& folder);

// The folders from root down to folder, folder included: "/a/b" gives "/", "/a", "/a/b", and
// from the root "/a" it gives "/a", "/a/b". From "/" when folder does not lie in root.
std::vector<std::string> folderChain(const std::string& folder, const std::string& root = "/");

// The last part of a folder's path; "/" for the root.
std::string folderName(const std::string& folder);

// folder + "/" unless it already ends with "/".
std::string withTrailingSlash(const std::string& folder);

// folder + "/" + name, without a doubled "/" at the root.
std::string childPath(const std::string& folder, const std::string& name);

// The process's current folder; when that has gone, the home folder, then "/".
std::string currentFolder();

// Makes folder the process's current folder and gives its full path as the system resolved it
// (links followed). Nothing, and no change, when it cannot be entered.
std::optional<std::string> enterFolder(const std::string& folder);

} // namespace tavo
