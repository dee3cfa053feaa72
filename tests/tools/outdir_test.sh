#!/usr/bin/env bash
# --outdir: a read-only archive converted into a tree of its own with the README's find and
# xargs recipe, each output in its input's folders under the folder given, made as needed,
# and the same rules for what is never written over.
#   outdir_test.sh BIDTOBMP BIDCONVERT
set -u
bidtobmp=$(realpath "$1")
bidconvert=$(realpath "$2")
. "$(dirname "$0")/checks.sh"
cd "$dir"
mkdir -p archive/1990/box\ 3/x archive/2001 archive/-dash
bid archive/top.bid '    8   1 Bit Image Data' '\xf0'
bid "archive/1990/box 3/x/deep.BID" '   16   1 Bit Image Data' '\x0f\xf0'
bid archive/2001/a.bid '    8   2 Bit Image Data' '\x81\x18'
bid archive/-dash/-x.bid '    8   1 Bit Image Data' '\x55'
printf 'not a picture\r\n' > archive/2001/text.bid
before=$(find archive -printf '%p %s %T@\n' | sort)

# The archive read-only: mounted so in a mount namespace of the test's own (as root), else
# without write permission. Runs "$@" with it so.
read_only() {
    if [ "$(id -u)" -eq 0 ]; then
        unshare -m sh -c 'mount --bind archive archive && mount -o remount,bind,ro archive archive &&
            exec "$@"' sh "$@"
    else
        chmod -R a-w archive && "$@"; local rc=$?; chmod -R u+w archive; return $rc
    fi
}
recipe() { # tool, its arguments before --outdir: the README's recipe into the tree out-$1
    local tool=$1; shift
    find archive -iname '*.bid' -print0 | xargs -0 -P 4 -n 2 "$tool" "$@" --outdir "out-$(basename "$tool")" --
}
for tool in "$bidtobmp" "$bidconvert"; do
    name=$(basename "$tool")
    args=(); ext=bmp
    [ "$name" = bidconvert ] && args=(--to tiff) && ext=tif
    read_only bash -c "$(declare -f recipe); recipe \"\$@\"" sh "$tool" "${args[@]}" 2>err; rc=$?
    check "$name: the recipe fails (xargs: 123), for one input is no BID file" test $rc -eq 123
    check "$name: and says which" grep -q "archive/2001/text.bid: not a BID file" err
    got=$(cd "out-$name" && find . -type f | sort | tr '\n' ' ')
    want="./archive/-dash/-x.$ext ./archive/1990/box 3/x/deep.$ext ./archive/2001/a.$ext ./archive/top.$ext "
    check "$name: each output in its input's folders under --outdir" test "$got" = "$want"
    check "$name: nothing written into the archive" test "$(find archive -printf '%p %s %T@\n' | sort)" = "$before"
done
check "the pictures are the inputs'" \
    test "$(od -An -tx1 -j62 -N2 "out-bidtobmp/archive/1990/box 3/x/deep.bmp" | tr -d ' ')" = 0ff0
check "and read back from the TIFF" grep -q "Image Width: 16 Image Length: 1" \
    <(tiffinfo "out-bidconvert/archive/1990/box 3/x/deep.tif")

# A second run replaces its outputs; an absolute name goes under the folder whole; what is
# never written over stays so; a name that climbs out with .. goes nowhere.
"$bidconvert" --to pdf --outdir=pdf archive/top.bid && "$bidconvert" --to pdf --outdir pdf archive/top.bid
check "a second run replaces the output" test -s pdf/archive/top.pdf -a "$(ls -A pdf/archive)" = top.pdf
"$bidtobmp" --outdir abs "$dir/archive/top.bid"
check "an absolute name, under the folder whole" test -s "abs$dir/archive/top.bmp"
mkdir -p keep/archive && cp archive/top.bid keep/archive/top.bmp
"$bidtobmp" --outdir keep archive/top.bid 2>err; rc=$?
check "a BID file in the tree is not written over: exits 1" test $rc -eq 1
check "and stays" cmp -s keep/archive/top.bmp archive/top.bid
check "and says why" grep -q "keep/archive/top.bmp: refusing to overwrite a BID file" err
(cd archive/2001 && "$bidconvert" --to png --outdir ../../up ../top.bid) 2>err; rc=$?
check "a name with .. exits 1" test $rc -eq 1 -a ! -e up
check "and says why" grep -q "../top.bid: cannot be placed under --outdir" err
touch blocked
"$bidtobmp" --outdir blocked archive/top.bid 2>err; rc=$?
check "a file in the way of a folder exits 1" test $rc -eq 1
check "and names it" grep -q "cannot make the folder blocked: a file of that name is in the way" err

checks_done
