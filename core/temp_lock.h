#pragma once

#include <string>

namespace tavo {

// Every running program holds an advisory lock (flock) on its own temporary picture, so that
// a later program can tell a picture in use from one left behind by a program that was killed.
// The program has one temporary picture: holding a new one lets go of the one held before.
// Writing a new picture renames a new file over the name, so the lock is taken again after
// every conversion; the one-minute grace of removeStaleTempFiles covers the moment between.
void holdTempPictureLock(const std::string& path);
// Lets go of the lock (the file is about to be deleted).
void releaseTempPictureLock();

// Whether a name is one of the temporary pictures' names, "~TV" + digits + letters + ".TMP"
// or its unpredictable fallback "~TV" + digits + "_" + 6 characters + ".TMP", or a partial
// file of one being written (the name + "." + 6 characters).
bool isTempPictureName(const std::string& name);

// Start-up: removes the temporary pictures (see isTempPictureName) in folder that belong to
// this user, are regular files, are locked by no running program and have not been changed
// for a minute. Returns how many were removed.
int removeStaleTempFiles(const std::string& folder);

} // namespace tavo
