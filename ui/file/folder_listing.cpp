/*
 * Reads a folder into sorted lists of files and subfolders, takes folder paths apart and together,
 * and moves the working folder. The path helpers work on the text alone, without looking at the
 * disk. The working folder belongs to the whole process, so enterFolder also changes what relative
 * paths mean elsewhere.
 */
#include "ui/file/folder_listing.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace tavo {

namespace {

// Folds ASCII letters only; the bytes of other UTF-8 characters stay as they are. Folding to
// capitals puts "_" after the letters, so "ab" comes before "a_".
std::string foldedKey(const std::string& name) {
    std::string key = name;
    for (char& c : key) {
        if (c >= 'a' && c <= 'z') {
            c = char(c - 'a' + 'A');
        }
    }
    return key;
}

// The chooser lists names as the old platform's file list did, letters without regard to case
// and digits as characters; letter case only decides between names otherwise equal. The folder
// keys step in a file manager's order instead (ui/main/folder_steps.h, "scan2" before
// "scan10"), since they page through a folder the way the user's file manager shows it.
bool caseFoldedLess(const std::string& a, const std::string& b) {
    const std::string keyA = foldedKey(a);
    const std::string keyB = foldedKey(b);
    return keyA != keyB ? keyA < keyB : a < b;
}

std::optional<std::string> workingFolder() {
    std::vector<char> buffer(4096);
    while (true) {
        if (::getcwd(buffer.data(), buffer.size())) {
            return std::string(buffer.data());
        }
        // ERANGE means the buffer was too small. It doubles from 4096 bytes, and the last size
        // tried is 2 MiB.
        if (errno != ERANGE || buffer.size() > (std::size_t(1) << 20)) {
            return std::nullopt;
        }
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace

std::optional<FolderListing> listFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error) {
        return std::nullopt;
    }
    FolderListing listing;
    for (; entries != fs::directory_iterator(); entries.increment(error)) {
        if (error) {
            return std::nullopt;
        }
        std::string name = entries->path().filename().string();
        if (name.empty() || name.front() == '.') {
            continue;
        }
        std::error_code statError;
        // status follows links, so a link to a folder counts as a folder. A dangling link or an
        // entry whose status cannot be read is left out without failing the listing.
        const fs::file_status status = entries->status(statError);
        if (fs::is_directory(status)) {
            listing.folders.push_back(std::move(name));
        } else if (!statError && fs::exists(status)) {
            listing.files.push_back(std::move(name));
        }
    }
    // A failed increment also makes the iterator equal to the end, so error alone tells a broken
    // read from a finished one.
    if (error) {
        return std::nullopt;
    }
    std::sort(listing.files.begin(), listing.files.end(), caseFoldedLess);
    std::sort(listing.folders.begin(), listing.folders.end(), caseFoldedLess);
    return listing;
}

// "/a/b/c" with root "/a" gives "/a", "/a/b", "/a/b/c". The root is compared as text; if it is not
// found, the chain starts at "/". Doubled and trailing slashes add no entries.
std::vector<std::string> folderChain(const std::string& folder, const std::string& root) {
    std::vector<std::string> chain{"/"};
    std::size_t at = 0;
    while ((at = folder.find('/', at + 1)) != std::string::npos) {
        if (at > 1 && folder[at - 1] != '/') {
            chain.push_back(folder.substr(0, at));
        }
    }
    if (folder.size() > 1 && folder.back() != '/') {
        chain.push_back(folder);
    }
    const auto start = std::find(chain.begin(), chain.end(), root);
    if (start != chain.end()) {
        chain.erase(chain.begin(), start);
    }
    return chain;
}

// "/a/b" gives "b". A path ending in a slash gives "/", as the root needs.
std::string folderName(const std::string& folder) {
    const std::size_t slash = folder.rfind('/');
    if (slash == std::string::npos) {
        return folder;
    }
    return slash + 1 == folder.size() ? "/" : folder.substr(slash + 1);
}

std::string withTrailingSlash(const std::string& folder) {
    return !folder.empty() && folder.back() == '/' ? folder : folder + "/";
}

std::string childPath(const std::string& folder, const std::string& name) {
    return withTrailingSlash(folder) + name;
}

std::string currentFolder() {
    if (auto folder = workingFolder()) {
        return *folder;
    }
    // Reached when the working folder's path cannot be read, for instance after its removal. HOME
    // counts only as an absolute path, so the result is never empty.
    const char* home = std::getenv("HOME");
    return home && home[0] == '/' ? home : "/";
}

std::optional<std::string> enterFolder(const std::string& folder) {
    const auto before = workingFolder();
    if (::chdir(folder.c_str()) != 0) {
        return std::nullopt;
    }
    auto now = workingFolder();
    // The folder was entered but its path cannot be read: step back, so that a failure leaves the
    // working folder as it was where possible.
    if (!now && before) {
        [[maybe_unused]] const int ignored = ::chdir(before->c_str());
    }
    return now;
}

} // namespace tavo
