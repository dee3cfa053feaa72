#!/usr/bin/python3
"""What a cycle of install and remove left on the system, read from the upper layer of an
overlay mounted over LOWER: every path it created that is still there, every file whose bytes
or mode differ from the system's own, every path of the system it removed. Paths under the
given state folders (package manager's database, logs, caches of indexes) are not looked at.

  left_behind.py UPPER LOWER [STATE-FOLDER...]   (folders relative to LOWER)
"""
import filecmp
import os
import stat
import sys


def faults(upper, lower, state):
    for folder, dirs, files in os.walk(upper):
        relative = os.path.relpath(folder, upper)
        dirs[:] = [d for d in dirs if os.path.normpath(os.path.join(relative, d)) not in state]
        for name in dirs + files:
            path = os.path.normpath(os.path.join(relative, name))
            if path in state:
                continue
            up, low = os.path.join(upper, path), os.path.join(lower, path)
            info = os.lstat(up)
            if stat.S_ISCHR(info.st_mode) and info.st_rdev == 0:
                yield "removed", path
            elif not os.path.lexists(low):
                yield "left behind", path
            elif stat.S_ISDIR(info.st_mode):
                continue
            elif stat.S_IMODE(info.st_mode) != stat.S_IMODE(os.lstat(low).st_mode):
                yield "mode changed", path
            elif stat.S_ISLNK(info.st_mode):
                if os.readlink(up) != os.readlink(low):
                    yield "link changed", path
            elif not filecmp.cmp(up, low, shallow=False):
                yield "changed", path


def main():
    upper, lower = sys.argv[1], sys.argv[2]
    state = {os.path.normpath(folder) for folder in sys.argv[3:]}
    found = list(faults(upper, lower, state))
    for what, path in found:
        print("%s: %s" % (os.path.join(lower, path), what))
    sys.exit(1 if found else 0)


main()
