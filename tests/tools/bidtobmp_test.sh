#!/usr/bin/env bash
# The command-line converter: outputs, exit codes, messages and what it never destroys.
set -u
bidtobmp=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0
passes=0
check() { # description, then a command that must succeed
    local what=$1; shift
    if "$@"; then echo "ok - $what"; passes=$((passes + 1)); else echo "FAILED - $what"; failures=$((failures + 1)); fi
}

bid() { # file, first line, row bytes as printf escapes; the header is padded with CRs
    { printf '%s' "$2"; printf '\r%.0s' $(seq $((32 - ${#2}))); printf "$3"; } > "$1"
}

bid "$dir/pic.bid" '    8   2 Bit Image Data' '\x81\x7e'
"$bidtobmp" "$dir/pic.bid"; check "converts next to the input" test -s "$dir/pic.bmp"
check "exact size of a 8 x 2 picture" test "$(stat -c %s "$dir/pic.bmp")" -eq 70
check "the default palette is white then black" \
    test "$(od -An -tx1 -j54 -N8 "$dir/pic.bmp" | tr -d ' \n')" = "ffffff0000000000"
check "rows bottom-up with K fill" \
    test "$(od -An -tx1 -j62 -N8 "$dir/pic.bmp" | tr -d ' \n')" = "7e4b4b4b814b4b4b"

"$bidtobmp" --back ff0000 --fore 0000FF "$dir/pic.bid" "$dir/red.bmp"
check "colours are RRGGBB and land blue first" \
    test "$(od -An -tx1 -j54 -N8 "$dir/red.bmp" | tr -d ' \n')" = "0000ff00ff000000"

"$bidtobmp" "$dir/pic.bid" - > "$dir/stdout.bmp"
check "- writes the same bytes to standard output" cmp -s "$dir/stdout.bmp" "$dir/pic.bmp"
"$bidtobmp" "$dir/pic.bid" - | cat > "$dir/piped.bmp"
check "standard output may be a pipe" cmp -s "$dir/piped.bmp" "$dir/pic.bmp"

printf 'not a picture at all, just text\r\n' > "$dir/text.bid"
cp "$dir/pic.bmp" "$dir/text.bmp"
err=$("$bidtobmp" "$dir/text.bid" 2>&1 >/dev/null); rc=$?
check "not a BID file exits 2" test $rc -eq 2
check "not a BID file says so with the name" grep -q "text.bid: BIDﾌｧｲﾙではありません" <<<"$err"
check "a refused input leaves an existing output alone" cmp -s "$dir/text.bmp" "$dir/pic.bmp"

err=$("$bidtobmp" "$dir/missing.bid" 2>&1); rc=$?
check "a missing file exits 1" test $rc -eq 1
check "a missing file is not found" grep -q "missing.bid: ファイルが見つかりません！" <<<"$err"

bid "$dir/short.bid" '   64   4 Bit Image Data' '\x01\x02'
"$bidtobmp" "$dir/short.bid" 2>/dev/null; rc=$?
check "a file too short for its rows exits 1" test $rc -eq 1
check "and writes nothing" test ! -e "$dir/short.bmp"

cp "$dir/pic.bid" "$dir/same.bmp"
"$bidtobmp" "$dir/same.bmp" 2>/dev/null; rc=$?
check "never overwrites its own input" test $rc -eq 1
check "the input is intact" cmp -s "$dir/same.bmp" "$dir/pic.bid"

mkdir "$dir/locked"; cp "$dir/pic.bmp" "$dir/locked/old.bmp"; chmod 555 "$dir/locked"
if [ "$(id -u)" -ne 0 ]; then
    "$bidtobmp" "$dir/pic.bid" "$dir/locked/old.bmp" 2>/dev/null; rc=$?
    check "an unwritable target exits 1" test $rc -eq 1
    check "and keeps the old file" cmp -s "$dir/locked/old.bmp" "$dir/pic.bmp"
fi
"$bidtobmp" "$dir/pic.bid" "$dir/no/such/folder/x.bmp" 2>/dev/null; rc=$?
check "a missing output folder exits 1" test $rc -eq 1

"$bidtobmp" --help | grep -q usage; check "--help explains it" test $? -eq 0
"$bidtobmp" --back 12345 "$dir/pic.bid" 2>/dev/null; rc=$?
check "a bad colour is refused" test $rc -eq 1

echo "$passes passed, $failures failed"
[ $failures -eq 0 ]
