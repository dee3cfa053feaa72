#pragma once

#include <optional>
#include <string>

namespace tavo {

// The folder of the temporary picture: TMP, else TEMP, else TMPDIR, else /tmp, each taken
// with a "/" added when it lacks one. A variable that is unset, empty or only "/" counts as
// not given, so the root folder is never chosen for lack of a setting.
// A null pointer stands for an unset variable.
std::string tempFolderFrom(const char* tmp, const char* temp, const char* tmpdir);
// The same from the process environment, made absolute from the current folder once (so that
// a relative TMP such as "." does not follow later changes of folder).
std::string tempFolderFromEnvironment();
// folder read from currentFolder when it is relative; an absolute or empty folder as it is.
std::string absoluteFolder(const std::string& folder, const std::string& currentFolder);

// Whole seconds since the last local midnight (0 ... 86399).
int secondsSinceMidnight();

// "~TV" + seconds + suffix + ".TMP". Attempt 0 has no suffix; attempts 1 ... 26 add the
// letters A ... Z, and later attempts two letters (AA, AB ...), before the dot.
std::string tempFileNameFor(int seconds, int attempt);

// Reserves a temporary file name in folder by creating the file exclusively (owner-only, no
// link followed), trying the names of tempFileNameFor in turn while they are taken.
// When every lettered name is taken, "~TV" + seconds + "_" + 6 unpredictable characters +
// ".TMP" is created instead. The file is left empty and closed, and this program holds its
// lock (see temp_lock.h). When no file can be created (a folder that is missing or
// not writable), the plain name is returned with created false, so that the later write of a
// picture reports the failure where the user sees it.
struct TempFileReservation {
    std::string name;
    bool created = false;
};
TempFileReservation reserveTempFile(const std::string& folder, int seconds);

} // namespace tavo
