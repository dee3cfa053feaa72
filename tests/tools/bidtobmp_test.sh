#!/usr/bin/env bash
# The command-line converter: outputs, exit codes, messages and what it never destroys.
set -u
bidtobmp=$(realpath "$1")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0
passes=0
check() { # description, then a command that must succeed
    local what=$1; shift
    if "$@"; then echo "ok - $what"; passes=$((passes + 1)); else echo "FAILED - $what"; failures=$((failures + 1)); fi
}
status() { # the exit status of a command run quietly
    "$@" >/dev/null 2>&1; echo $?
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

"$bidtobmp" --back ff0000 --fore 0000FF -o "$dir/red.bmp" "$dir/pic.bid"
check "colours are RRGGBB and land blue first" \
    test "$(od -An -tx1 -j54 -N8 "$dir/red.bmp" | tr -d ' \n')" = "0000ff00ff000000"

# Standard input and output, as files and as pipes.
"$bidtobmp" -o - "$dir/pic.bid" > "$dir/stdout.bmp"
check "-o - writes the same bytes to standard output" cmp -s "$dir/stdout.bmp" "$dir/pic.bmp"
"$bidtobmp" -o - "$dir/pic.bid" | cat > "$dir/piped.bmp"
check "standard output may be a pipe" cmp -s "$dir/piped.bmp" "$dir/pic.bmp"
"$bidtobmp" - < "$dir/pic.bid" > "$dir/filter.bmp"
check "- reads standard input and writes standard output" cmp -s "$dir/filter.bmp" "$dir/pic.bmp"
cat "$dir/pic.bid" | "$bidtobmp" -o "$dir/from-pipe.bmp" -
check "standard input may be a pipe" cmp -s "$dir/from-pipe.bmp" "$dir/pic.bmp"
printf 'not a picture at all, just text\r\n' | "$bidtobmp" - >/dev/null 2>&1; rc=$?
check "a piped input that is not a BID file exits 2" test $rc -eq 2

# A folder of pictures: every argument is an input, none is taken as an output.
mkdir "$dir/many"
bid "$dir/many/a.bid" '    8   1 Bit Image Data' '\xf0'
bid "$dir/many/b.bid" '    8   1 Bit Image Data' '\x0f'
cp "$dir/many/b.bid" "$dir/b.orig"
"$bidtobmp" "$dir"/many/*.bid; rc=$?
check "*.bid converts each file and exits 0" test $rc -eq 0 -a -s "$dir/many/a.bmp" -a -s "$dir/many/b.bmp"
check "*.bid leaves the second BID file as it was" cmp -s "$dir/many/b.bid" "$dir/b.orig"
check "each BMP holds its own picture" \
    test "$(od -An -tx1 -j62 -N1 "$dir/many/a.bmp")" = " f0" -a "$(od -An -tx1 -j62 -N1 "$dir/many/b.bmp")" = " 0f"

# Mixed inputs: each is reported, the good ones still convert, the status is the worst kind.
mkdir "$dir/mixed"
bid "$dir/mixed/good.bid" '    8   1 Bit Image Data' '\x55'
printf 'not a picture at all, just text\r\n' > "$dir/mixed/text.bid"
bid "$dir/mixed/short.bid" '   64   4 Bit Image Data' '\x01\x02'
mixed() { rm -f "$dir"/mixed/*.bmp; "$bidtobmp" "$@" 2>"$dir/mixed.err"; echo $?; }
while IFS='|' read -r what want inputs; do
    got=$(cd "$dir/mixed" && mixed $inputs)
    check "$what exits $want" test "$got" -eq "$want"
    check "$what still converts the good one" test -s "$dir/mixed/good.bmp"
done <<'CASES'
good and not a BID file|2|text.bid good.bid
good and missing|1|missing.bid good.bid
good, not a BID file and too short|1|text.bid good.bid short.bid
CASES
(cd "$dir/mixed" && "$bidtobmp" text.bid missing.bid good.bid 2>"$dir/mixed.err")
check "each failure is named" \
    grep -q "text.bid: BIDﾌｧｲﾙではありません" "$dir/mixed.err"
check "a missing input is not found" grep -q "missing.bid: ファイルが見つかりません！" "$dir/mixed.err"
check "a refused input writes nothing" test ! -e "$dir/mixed/text.bmp" -a ! -e "$dir/mixed/short.bmp"

# What is never written over.
printf 'not a picture at all, just text\r\n' > "$dir/text.bid"
cp "$dir/pic.bmp" "$dir/text.bmp"
"$bidtobmp" "$dir/text.bid" 2>/dev/null
check "a refused input leaves an existing output alone" cmp -s "$dir/text.bmp" "$dir/pic.bmp"
cp "$dir/pic.bid" "$dir/same.bmp"
check "an input whose BMP name is itself exits 1" test "$(status "$bidtobmp" "$dir/same.bmp")" -eq 1
check "and the input is intact" cmp -s "$dir/same.bmp" "$dir/pic.bid"
cp "$dir/pic.bid" "$dir/other.bid"
check "-o naming another BID file exits 1" \
    test "$(status "$bidtobmp" -o "$dir/other.bid" "$dir/pic.bid")" -eq 1
check "and the BID file is intact" cmp -s "$dir/other.bid" "$dir/pic.bid"
mkdir "$dir/twin"; cp "$dir/pic.bid" "$dir/twin/x.bid"; cp "$dir/pic.bid" "$dir/twin/x.bmp"
check "a BID file named like another's BMP exits 1" \
    test "$(status "$bidtobmp" "$dir/twin/x.bid")" -eq 1
check "and stays a BID file" cmp -s "$dir/twin/x.bmp" "$dir/pic.bid"
ln -s other.bid "$dir/other-link.bmp"
"$bidtobmp" -o "$dir/other-link.bmp" "$dir/pic.bid" 2>/dev/null
check "nor through a link" cmp -s "$dir/other.bid" "$dir/pic.bid"

mkdir "$dir/locked"; cp "$dir/pic.bmp" "$dir/locked/old.bmp"; chmod 555 "$dir/locked"
if [ "$(id -u)" -ne 0 ]; then
    check "an unwritable target exits 1" \
        test "$(status "$bidtobmp" -o "$dir/locked/old.bmp" "$dir/pic.bid")" -eq 1
    check "and keeps the old file" cmp -s "$dir/locked/old.bmp" "$dir/pic.bmp"
fi
check "a missing output folder exits 1" \
    test "$(status "$bidtobmp" -o "$dir/no/such/folder/x.bmp" "$dir/pic.bid")" -eq 1

# The command line itself.
cp "$dir/pic.bid" "$dir/-x.bid"
(cd "$dir" && "$bidtobmp" -- -x.bid); rc=$?
check "-- makes -x.bid an input" test $rc -eq 0 -a -s "$dir/-x.bmp"
while IFS='|' read -r what args; do
    eval "set -- $args"
    out=$("$bidtobmp" "$@" 2>&1 >/dev/null); rc=$?
    check "usage error exits 64: $what" test $rc -eq 64
    check "usage error shows the usage: $what" grep -q '^usage: bidtobmp' <<<"$out"
done <<CASES
no input|
-o with two inputs|-o "$dir/y.bmp" "$dir/pic.bid" "$dir/text.bid"
unknown option|-x "$dir/pic.bid"
option after -- not wanted before|-q -- "$dir/pic.bid"
a bad colour|--back 12345 "$dir/pic.bid"
-o without a name|"$dir/pic.bid" -o
standard input twice|- -
CASES
"$bidtobmp" --help | grep -q '^Examples:'; check "--help explains it with examples" test $? -eq 0
"$bidtobmp" --version | grep -q 'Ver1.5b'; check "--version" test $? -eq 0

echo "$passes passed, $failures failed"
[ $failures -eq 0 ]
