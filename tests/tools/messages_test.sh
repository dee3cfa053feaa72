#!/usr/bin/env bash
# What the converters say when they cannot convert: one line naming the input or output, and
# why, the system's reason included, for each cause; the exit status of each.
#   messages_test.sh BIDTOBMP BIDCONVERT
set -u
bidtobmp=$(realpath "$1")
bidconvert=$(realpath "$2")
. "$(dirname "$0")/checks.sh"
cd "$dir"
bid good.bid '    8   1 Bit Image Data' '\xf0'
bid short.bid '   64   4 Bit Image Data' '\x01\x02'
printf 'not a picture at all, just text\r\n' > text.bid
: > empty.bid
mkdir folder.bid a-folder.out
head -c 20 good.bid > header-cut.bid
unreadable=""
if [ "$(id -u)" -ne 0 ]; then
    cp good.bid locked.bid && chmod 000 locked.bid && unreadable=yes
fi

# cause | arguments after the tool's own | standard input | status | the message after
# "tool: " (WHAT is "the BMP file" or "the TIFF file")
while IFS='|' read -r cause args input want message; do
    [ "$cause" = "an input this user may not read" ] && [ -z "$unreadable" ] && continue
    for tool in bidtobmp bidconvert; do
        own=(); what="the BMP file"
        [ $tool = bidconvert ] && own=(--to tiff) && what="the TIFF file"
        eval "set -- $args"
        case "$input" in
        none) "${!tool}" "${own[@]}" "$@" </dev/null 2>err ;;
        empty) : | "${!tool}" "${own[@]}" "$@" 2>err ;;
        *) printf "$input" | "${!tool}" "${own[@]}" "$@" 2>err ;;
        esac
        rc=$?
        check "$tool, $cause: exits $want" test $rc -eq "$want"
        check "$tool, $cause: says so on one line" test "$(cat err)" = "$tool: ${message//WHAT/$what}"
    done
done <<'CASES'
a missing input|missing.bid|none|1|missing.bid: not found
a folder as input|folder.bid|none|1|folder.bid: is a folder
an empty input|empty.bid|none|1|empty.bid: is empty
an input cut short in its rows|short.bid|none|1|short.bid: is cut short: 34 bytes, where its 64 x 4 picture takes 64
an input cut short in its header|header-cut.bid|none|2|header-cut.bid: not a BID file
an input that is not a BID file|text.bid|none|2|text.bid: not a BID file
an input this user may not read|locked.bid|none|1|locked.bid: cannot be read: Permission denied
an empty standard input|-|empty|1|standard input: is empty
standard input cut short|-|    8   2 Bit Image Data\r\r\r\r\r\r\r\r\x01|1|standard input: is cut short: 33 bytes, where its 8 x 2 picture takes 34
a full device|-o /dev/full good.bid|none|1|/dev/full: cannot write WHAT: No space left on device
a folder as output|-o a-folder.out good.bid|none|1|a-folder.out: cannot write WHAT: Is a directory
a missing folder|-o no/such/x.out good.bid|none|1|no/such/x.out: cannot write WHAT: No such file or directory
a file in the way of a folder|-o good.bid/x.out good.bid|none|1|good.bid/x.out: cannot write WHAT: Not a directory
CASES

# A folder this user may not write to, and, for root, one on a file system mounted read-only
# in a mount namespace of the test's own.
if [ -z "$unreadable" ]; then
    mkdir ro
    if unshare -m true 2>/dev/null; then
        unshare -m sh -c 'mount -t tmpfs -o ro,size=64k tavo-test ro && exec "$1" --to pdf -o ro/x.pdf good.bid' \
            sh "$bidconvert" 2>err
        check "a read-only file system: the reason" \
            test "$(cat err)" = "bidconvert: ro/x.pdf: cannot write the PDF file: Read-only file system"
    fi
else
    mkdir locked && chmod 555 locked
    "$bidconvert" --to pdf -o locked/x.pdf good.bid 2>err
    check "a folder this user may not write to: the reason" \
        test "$(cat err)" = "bidconvert: locked/x.pdf: cannot write the PDF file: Permission denied"
fi

checks_done
