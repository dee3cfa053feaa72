#!/usr/bin/env bash
# The command-line converter: outputs, exit codes, messages and what it never destroys.
set -u
bidtobmp=$(realpath "$1")
. "$(dirname "$0")/checks.sh"
status() { # the exit status of a command run quietly
    "$@" >/dev/null 2>&1; echo $?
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
    grep -q "text.bid: not a BID file" "$dir/mixed.err"
check "a missing input is not found" grep -q "missing.bid: not found" "$dir/mixed.err"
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

# Outputs that are not plain new files: devices and FIFOs are written into, links followed,
# a replaced file keeps its mode (and owner and group where this user may set them).
mkfifo "$dir/fifo"
cat "$dir/fifo" > "$dir/from-fifo.bmp" &
"$bidtobmp" -o "$dir/fifo" "$dir/pic.bid"; rc=$?; wait
check "a FIFO is written into" test $rc -eq 0 -a -p "$dir/fifo"
check "and its reader gets the picture" cmp -s "$dir/from-fifo.bmp" "$dir/pic.bmp"
if [ "$(id -u)" -eq 0 ]; then
    # Never the real /dev as root: a scratch node of the null device.
    mknod "$dir/null" c 1 3; device=$dir/null
else
    device=/dev/null # opened for writing only; this user could not replace it anyway
fi
"$bidtobmp" -o "$device" "$dir/pic.bid"; rc=$?
check "a character device is written into and stays one" test $rc -eq 0 -a -c "$device"
"$bidtobmp" -o /dev/stdout "$dir/pic.bid" | cat > "$dir/dev-stdout-pipe.bmp"
check "/dev/stdout on a pipe" cmp -s "$dir/dev-stdout-pipe.bmp" "$dir/pic.bmp"
"$bidtobmp" -o /dev/stdout "$dir/pic.bid" > "$dir/dev-stdout-file.bmp"
check "/dev/stdout on a file" cmp -s "$dir/dev-stdout-file.bmp" "$dir/pic.bmp"
mkdir "$dir/links"; echo old > "$dir/links/real.bmp"; chmod 600 "$dir/links/real.bmp"
ln -s real.bmp "$dir/links/link.bmp"; ln -s link.bmp "$dir/links/link2.bmp"
"$bidtobmp" -o "$dir/links/link2.bmp" "$dir/pic.bid"
check "a chain of links stays links" test -L "$dir/links/link.bmp" -a -L "$dir/links/link2.bmp"
check "and their target gets the picture" cmp -s "$dir/links/real.bmp" "$dir/pic.bmp"
check "the target keeps its mode 0600" test "$(stat -c %a "$dir/links/real.bmp")" = 600
check "no file is left beside it" test "$(ls "$dir/links" | wc -l)" -eq 3
ln -s nowhere.bmp "$dir/links/dangling.bmp"
"$bidtobmp" -o "$dir/links/dangling.bmp" "$dir/pic.bid"
check "a dangling link gets its target made" cmp -s "$dir/links/nowhere.bmp" "$dir/pic.bmp"
echo old > "$dir/private.bmp"; chmod 640 "$dir/private.bmp"
[ "$(id -u)" -eq 0 ] && chown 4321:4321 "$dir/private.bmp"
owner=$(stat -c %u:%g "$dir/private.bmp")
"$bidtobmp" -o "$dir/private.bmp" "$dir/pic.bid"
check "a replaced file keeps its mode" test "$(stat -c %a "$dir/private.bmp")" = 640
check "and its owner and group" test "$(stat -c %u:%g "$dir/private.bmp")" = "$owner"
mkdir "$dir/a-folder.bmp"
check "a folder as output exits 1" test "$(status "$bidtobmp" -o "$dir/a-folder.bmp" "$dir/pic.bid")" -eq 1

# An interrupted conversion leaves neither the output nor a partial file behind.
mkdir "$dir/big"
bid "$dir/big/huge.bid" '999999999 Bit Image Data' ''
truncate -s $((32 + 12500 * 9999)) "$dir/big/huge.bid"
( (ulimit -f 1024; exec "$bidtobmp" -o "$dir/big/limited.bmp" "$dir/big/huge.bid") ) 2>/dev/null; rc=$?
check "over the file size limit: killed by SIGXFSZ" test $rc -eq $((128 + 25))
check "over the file size limit: nothing left" test "$(ls -A "$dir/big")" = huge.bid
# Stops the conversion with signal $1 once its new file (hidden, named as ours) is there.
interrupt_while_writing() {
    "$bidtobmp" -o "$dir/big/out.bmp" "$dir/big/huge.bid" & pid=$!
    seen=no
    while kill -0 $pid 2>/dev/null; do
        if compgen -G "$dir/big/.tavo-save-??????" >/dev/null; then seen=yes; kill -"$1" $pid; break; fi
    done
    wait $pid
}
interrupt_while_writing TERM; rc=$?
check "SIGTERM while writing: the partial file was there" test $seen = yes
check "SIGTERM while writing: ends by the signal" test $rc -eq $((128 + 15))
check "SIGTERM while writing: nothing left" test "$(ls -A "$dir/big")" = huge.bid
# SIGKILL leaves the partial file, hidden; the next conversion into the folder removes it.
interrupt_while_writing KILL; rc=$?
check "SIGKILL while writing: the partial file was there" test $seen = yes
check "SIGKILL while writing: ends by the signal" test $rc -eq $((128 + 9))
check "SIGKILL while writing: nothing the user sees is left" test "$(ls "$dir/big")" = huge.bid
check "SIGKILL while writing: the partial file is hidden" compgen -G "$dir/big/.tavo-save-??????"
"$bidtobmp" -o "$dir/big/after.bmp" "$dir/big/huge.bid"
check "the next conversion removes the partial file" test "$(ls -A "$dir/big" | tr '\n' ' ')" = "after.bmp huge.bid "

# The command line itself.
cp "$dir/pic.bid" "$dir/-x.bid"
(cd "$dir" && "$bidtobmp" -- -x.bid); rc=$?
check "-- makes -x.bid an input" test $rc -eq 0 -a -s "$dir/-x.bmp"
while IFS='|' read -r what args; do
    eval "set -- $args"
    out=$("$bidtobmp" "$@" 2>&1 >/dev/null); rc=$?
    check "usage error exits 64: $what" test $rc -eq 64
    check "usage error says it on one line and where the usage is: $what" \
        test "$(sed -n 2p <<<"$out")" = "Try 'bidtobmp --help' for more information." -a \
        "$(wc -l <<<"$out")" -eq 2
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

checks_done
