#!/usr/bin/env python3
"""Checks the floors of the tree. Run from the top of the repository.

The layers are the folders the top-level CMakeLists.txt adds before tests/, from the ground up.
Every include points down those layers, never up; the libraries without Qt include no Qt
header; nothing in platform/ includes core/, ui/ or app/; every folder with code belongs to a
layer; and the README's Layout list names every folder with code (internals under detail/
aside) and the layers in the same order as CMakeLists.txt."""
import os
import re
import subprocess
import sys

QT_FREE = ["platform/posix", "platform/gdi", "platform/profile", "platform/picture", "core"]
QT_FREE_FILES = re.compile(
    r"ui/main/(viewport|command_line|folder_steps|output_rules|drawing_\w+|picture_document)\.(h|cpp)$|ui/file/(file_pattern|folder_listing)\.")
# Folders with code that are no layer of the program: they may include anything.
OUTSIDE = ("tests/", "bench/", "fuzz/", "resources/")


def cmake_layers(text):
    """The folders added before tests/, in order."""
    layers = []
    for folder in re.findall(r"^add_subdirectory\(([^)\s]+)\)", text, re.MULTILINE):
        if folder == "tests":
            break
        layers.append(folder)
    return layers


def readme_folders(text):
    """The folders the README's Layout section names, in the order it first names them."""
    section = re.search(r"^## Layout\n(.*?)(?=^## )", text, re.MULTILINE | re.DOTALL)
    named = []
    for token in re.findall(r"`([a-z][\w./-]*)/`", section.group(1) if section else ""):
        if token not in named:
            named.append(token)
    return named


def layer_of(path, layers):
    found = None
    for index, folder in enumerate(layers):
        if path.startswith(folder + "/"):
            if found is None or len(folder) > len(layers[found]):
                found = index
    return found


def include_faults(files, layers):
    faults = []
    for name in files:
        own = layer_of(name, layers)
        if own is None:
            continue
        text = open(name, encoding="utf-8").read()
        for included in re.findall(r'#include "([^"]+)"', text):
            other = layer_of(included, layers)
            if other is not None and other > own:
                faults.append(f"{name}: includes {included}, a layer above its own")
            elif name.startswith("platform/") and not included.startswith("platform/"):
                faults.append(f"{name}: includes {included}; platform/ stays below core/")
        qt_free = layers[own] in QT_FREE or QT_FREE_FILES.search(name)
        if qt_free and re.search(r"#include <Q", text):
            faults.append(f"{name}: includes Qt in a library without Qt")
    return faults


def main():
    layers = cmake_layers(open("CMakeLists.txt", encoding="utf-8").read())
    files = subprocess.check_output(["git", "ls-files", "*.cpp", "*.h"], text=True).split()
    faults = include_faults(files, layers)
    named = readme_folders(open("README.md", encoding="utf-8").read())
    for folder in sorted({os.path.dirname(name) for name in files}):
        if (folder + "/").startswith(OUTSIDE) or os.path.basename(folder) == "detail":
            continue
        if layer_of(folder + "/", layers) is None:
            faults.append(f"{folder}/: code in a folder that is no layer of CMakeLists.txt")
        if folder not in named:
            faults.append(f"{folder}/: code in a folder that the README's Layout list omits")
    named = [folder for folder in named if folder in layers]
    if named != layers:
        faults.append("README.md: the Layout list names " + ", ".join(named) +
                      "; CMakeLists.txt adds " + ", ".join(layers))
    for fault in faults:
        print(fault)
    print(f"{len(files)} files, {len(layers)} layers, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
