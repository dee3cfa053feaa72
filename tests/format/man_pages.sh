#!/usr/bin/env bash
# Every manual page in the folder renders without a word from mandoc's checker or from groff
# (as man and lintian render it), and names itself in its title line.
#   man_pages.sh MAN-FOLDER
set -u
failed=0
for page in "$1"/*.[1-8]; do
    name=$(basename "$page")
    lint=$(mandoc -T lint -W warning "$page" 2>&1)
    [ -z "$lint" ] || { echo "FAILED - mandoc on $name: $lint"; failed=1; }
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || { echo "FAILED - groff on $name: $warnings"; failed=1; }
    title=$(sed -n 's/^\.TH \([^ ]*\) \([0-9]\) .*/\1.\2/p' "$page" | tr '[:upper:]' '[:lower:]')
    [ "$title" = "$name" ] || { echo "FAILED - $name is titled '$title'"; failed=1; }
done
exit $failed
