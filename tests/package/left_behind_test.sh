#!/usr/bin/env bash
# The checker of the install test finds each kind of trace in an overlay's upper layer, and
# passes what was only rewritten with the same bytes or lies in a state folder.
set -u
# A whiteout, the trace of a removed file, is a device node: only root makes one.
[ "$(id -u)" -eq 0 ] || { echo "skipped: needs root"; exit 77; }
here=$(dirname "$0")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
lower=$scratch/lower upper=$scratch/upper
mkdir -p "$lower/share/old" "$lower/lib/dpkg" "$upper/share" "$upper/lib/dpkg"
echo same >"$lower/share/same" && cp -p "$lower/share/same" "$upper/share/same"
echo before >"$lower/share/edited" && echo after >"$upper/share/edited"
echo kept >"$lower/share/gone"
mknod "$upper/share/gone" c 0 0
mkdir "$upper/share/new-folder"
echo new >"$upper/share/new-file"
echo status >"$upper/lib/dpkg/status"
found=$(/usr/bin/python3 "$here/left_behind.py" "$upper" "$lower" lib/dpkg)
expected="$lower/share/edited: changed
$lower/share/gone: removed
$lower/share/new-file: left behind
$lower/share/new-folder: left behind"
if [ "$(sort <<<"$found")" = "$expected" ]; then
    echo "ok - every trace found, nothing else"
else
    echo "FAILED - found:"
    echo "$found"
    exit 1
fi
