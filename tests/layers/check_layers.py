#!/usr/bin/env python3
"""Checks that every include of the tree points down the layers, never up, and that the
libraries without Qt include no Qt header. Run from the top of the repository."""
import re
import subprocess
import sys

# From the ground up. A file may include headers of its own folder and of folders before it.
LAYERS = [
    "platform/posix",
    "platform/gdi",
    "platform/profile",
    "platform/picture",
    "core",
    "platform/window",
    "platform/help",
    "platform/clipboard",
    "platform/print",
    "ui/file",
    "ui/colour",
    "ui/about",
    "ui/main",
    "app",
    "tools",
]
QT_FREE = ["platform/posix", "platform/gdi", "platform/profile", "platform/picture", "core"]
QT_FREE_FILES = re.compile(
    r"ui/main/(viewport|command_line|drawing_\w+)\.(h|cpp)$|ui/file/(file_pattern|folder_listing)\.")


def layer_of(path):
    found = None
    for index, folder in enumerate(LAYERS):
        if path.startswith(folder + "/"):
            found = index
    return found


def main():
    files = subprocess.check_output(["git", "ls-files", "*.cpp", "*.h"], text=True).split()
    faults = []
    for name in files:
        own = layer_of(name)
        if own is None:
            continue
        text = open(name, encoding="utf-8").read()
        for included in re.findall(r'#include "([^"]+)"', text):
            other = layer_of(included)
            if other is not None and other > own:
                faults.append(f"{name}: includes {included}, a layer above its own")
        qt_free = LAYERS[own] in QT_FREE or QT_FREE_FILES.search(name)
        if qt_free and re.search(r"#include <Q", text):
            faults.append(f"{name}: includes Qt in a library without Qt")
    for fault in faults:
        print(fault)
    print(f"{len(files)} files, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
