#!/usr/bin/env bash
# bidconvert's command line: one output for each input or one of many pages, what happens to
# the other inputs and to the output when some cannot be converted, and what is never written.
# The pixels of each format are checked by other programs in convert_peers_test.py.
set -u
bidconvert=$(realpath "$1")
. "$(dirname "$0")/checks.sh"
pages() { # the pages of a TIFF or PDF file
    case "$1" in
    *.tif) tiffinfo "$1" 2>/dev/null | grep -c '^TIFF Directory' ;;
    *.pdf) pdfinfo "$1" 2>/dev/null | sed -n 's/^Pages: *//p' ;;
    esac
}

cd "$dir"
export SOURCE_DATE_EPOCH=1800000000 # the same inputs give the same bytes
bid a.bid '    8   1 Bit Image Data' '\xf0'
bid b.bid '   16   2 Bit Image Data' '\x0f\x0f\x0f\x0f'
printf 'not a picture at all, just text\r\n' > text.bid
bid short.bid '   64   4 Bit Image Data' '\x01\x02'
echo 'an older file' > old

# Several inputs, each to its own file or all to one of a page each. The table: format,
# inputs, whether --keep-going is given, the exit status, the files written (with the pages of
# a multi-page output), and whether the message names what is left out.
while IFS='|' read -r what format out keep inputs want written leftout; do
    rm -f a.* b.* out.* && bid a.bid '    8   1 Bit Image Data' '\xf0' &&
        bid b.bid '   16   2 Bit Image Data' '\x0f\x0f\x0f\x0f'
    [ -n "$out" ] && cp old "$out"
    args=(--to "$format")
    [ -n "$out" ] && args+=(-o "$out")
    [ "$keep" = yes ] && args+=(--keep-going)
    # shellcheck disable=SC2086
    "$bidconvert" "${args[@]}" $inputs 2>err; rc=$?
    check "$what: exits $want" test $rc -eq "$want"
    got=""
    for f in {a,b,text,short}.{png,tif,pdf} out.tif out.pdf; do
        [ -e "$f" ] || continue
        if [ "$f" = "$out" ] && cmp -s "$f" old; then continue; fi
        case "$f" in out.*) got+="$f:$(pages "$f") " ;; *) got+="$f " ;; esac
    done
    check "$what: writes ${written:-nothing}" test "$got" = "$written"
    [ -n "$out" ] && [ -z "$written" ] && check "$what: the old output stays" cmp -s "$out" old
    if [ "$leftout" = yes ]; then
        check "$what: says what it left out" grep -q "text.bid: left out of $out" err
    fi
    for bad in text.bid short.bid missing.bid; do
        case " $inputs " in *" $bad "*) check "$what: names $bad" grep -q "^bidconvert: $bad: " err ;; esac
    done
done <<'CASES'
png, each its own|png||no|a.bid b.bid|0|a.png b.png |
tiff, each its own|tiff||no|a.bid b.bid|0|a.tif b.tif |
pdf, each its own|pdf||no|a.bid b.bid|0|a.pdf b.pdf |
each its own, one not a BID file|tiff||no|text.bid a.bid b.bid|2|a.tif b.tif |
each its own, one too short|pdf||no|a.bid short.bid b.bid|1|a.pdf b.pdf |
each its own, one missing|png||no|missing.bid b.bid a.bid|1|a.png b.png |
multi-page tiff|tiff|out.tif|no|a.bid b.bid a.bid|0|out.tif:3 |
multi-page pdf|pdf|out.pdf|no|b.bid a.bid|0|out.pdf:2 |
multi-page, one not a BID file|tiff|out.tif|no|a.bid text.bid b.bid|2||
multi-page, one too short|pdf|out.pdf|no|a.bid b.bid short.bid|1||
multi-page, one missing|pdf|out.pdf|no|missing.bid a.bid|1||
keep going past one not a BID file|pdf|out.pdf|yes|a.bid text.bid b.bid|2|out.pdf:2 |yes
keep going past several|tiff|out.tif|yes|short.bid a.bid text.bid|1|out.tif:1 |yes
keep going with nothing left|pdf|out.pdf|yes|text.bid short.bid|1||
CASES
check "a multi-page output that is not written says so" \
    grep -q "bidconvert: out.pdf: not written: not every input could be converted" \
    <("$bidconvert" --to pdf -o out.pdf a.bid text.bid 2>&1)

# Pages in the order given (at 8 dpi, a page of 8 x 8 pixels is an inch wide).
bid w.bid '    8   8 Bit Image Data' '\x00\x00\x00\x00\x00\x00\x00\x00'
bid k.bid '    8   8 Bit Image Data' '\xff\xff\xff\xff\xff\xff\xff\xff'
"$bidconvert" --to pdf --dpi 8 -o order.pdf w.bid k.bid w.bid
check "pages in the order given" test "$(for p in 1 2 3; do
    pdftoppm -f $p -l $p -r 8 -gray order.pdf | tail -c 1 | od -An -tu1; done | tr -d ' \n')" = "2550255"

# What is never written over.
cp a.bid keep.bid
while IFS='|' read -r what args; do
    eval "set -- $args"
    "$bidconvert" "$@" 2>/dev/null; rc=$?
    check "$what: exits 1" test $rc -eq 1
    check "$what: the BID file is intact" cmp -s keep.bid a.bid
done <<'CASES'
-o naming the input|--to tiff -o a.bid a.bid
-o naming another input of a multi-page output|--to pdf -o a.bid b.bid a.bid
-o naming another BID file|--to png -o keep.bid b.bid
CASES
cp a.bid same.tif
check "an input whose output name is itself exits 1" \
    test "$("$bidconvert" --to tiff same.tif 2>/dev/null; echo $?)" -eq 1
check "and the input is intact" cmp -s same.tif a.bid
mkdir locked; cp old locked/out.pdf; chmod 555 locked
if [ "$(id -u)" -ne 0 ]; then
    "$bidconvert" --to pdf -o locked/out.pdf a.bid b.bid 2>err; rc=$?
    check "an unwritable output exits 1" test $rc -eq 1
    check "and names it" grep -q "^bidconvert: locked/out.pdf: cannot write the PDF file" err
    check "and the old file stays" cmp -s locked/out.pdf old
fi
chmod 755 locked

# Standard streams, FIFOs and devices: TIFF, written out of order, reaches them whole.
for format in png tiff pdf; do
    "$bidconvert" --to $format -o file.$format - < b.bid
    "$bidconvert" --to $format - < b.bid | cat > piped.$format
    check "$format: a filter writes what a file gets" cmp -s piped.$format file.$format
    cat b.bid | "$bidconvert" --to $format -o from-pipe.$format -
    check "$format: standard input may be a pipe" cmp -s from-pipe.$format file.$format
done
"$bidconvert" --to tiff -o - a.bid b.bid > many.tif
check "several pages to standard output" test "$(pages many.tif)" -eq 2
mkfifo fifo
cat fifo > from-fifo.tif &
"$bidconvert" --to tiff -o fifo - < b.bid; rc=$?; wait
check "a FIFO gets the TIFF whole" test $rc -eq 0 -a -p fifo
check "and it is the file's" cmp -s from-fifo.tif file.tiff
check "a character device is written into" \
    test "$("$bidconvert" --to tiff -o /dev/null a.bid b.bid; echo $?)" -eq 0

# The command line: usage errors are one line and where the usage is.
while IFS='|' read -r what args; do
    eval "set -- $args"
    out=$("$bidconvert" "$@" 2>&1 >/dev/null); rc=$?
    check "usage error exits 64: $what" test $rc -eq 64
    check "usage error says it on one line and where the usage is: $what" \
        test "$(sed -n 2p <<<"$out")" = "Try 'bidconvert --help' for more information." -a \
        "$(wc -l <<<"$out")" -eq 2
done <<'CASES'
no format|a.bid
an unknown format|--to gif a.bid
-o with two inputs for PNG|--to png -o x.png a.bid b.bid
a resolution of 0|--to tiff --dpi 0 a.bid
a resolution that is not a number|--to pdf --dpi 300x a.bid
no input|--to tiff
--to twice|--to tiff --to tiff a.bid
--dpi twice|--to tiff --dpi=300 --dpi 300 a.bid
--to against -o's extension|--to tiff -o x.pdf a.bid
--to=png against -o's extension|--to=png -o x.TIF a.bid
no --to and an extension of no format|-o x.out a.bid
no --to and standard output|-o - a.bid
an option without a value given one|--to pdf --keep-going=yes a.bid
-o and --outdir|--to pdf -o x.pdf --outdir o a.bid
standard input under --outdir|--to pdf --outdir o -
CASES
# GNU forms, and the format from -o's name.
while IFS='|' read -r what args file kind; do
    rm -f x.* && eval "set -- $args"
    "$bidconvert" "$@" 2>err; rc=$?
    check "$what: exits 0" test $rc -eq 0
    check "$what: writes $file as $kind" grep -q "$kind" <(file -b "$file")
done <<'CASES'
--to=pdf --dpi=600|--to=pdf --dpi=600 -o x.pdf a.bid|x.pdf|PDF document
-oFILE|--to png -ox.png a.bid|x.png|PNG image
the format from -o x.pdf|-o x.pdf a.bid|x.pdf|PDF document
the format from -o x.TIFF|-o x.TIFF a.bid b.bid|x.TIFF|TIFF image
the format from -o x.png|-o x.png a.bid|x.png|PNG image
--to with an -o of another extension|--to tiff -o x.g4 a.bid|x.g4|TIFF image
CASES
"$bidconvert" --to=pdf --dpi=600 -o dpi.pdf a.bid
check "--dpi=600 is the resolution" test "$(pdfimages -list dpi.pdf | awk 'NR == 3 { print $13 }')" = 600
"$bidconvert" --help | grep -q 'xargs -0 -P'; check "--help shows the archive example" test $? -eq 0
check "--help's archive example is the README's" \
    grep -qF "find archive -iname '*.bid' -print0 |" <("$bidconvert" --help)
check "and ends its options with --" grep -q "bidconvert --to tiff --outdir tiff --$" <("$bidconvert" --help)

checks_done
