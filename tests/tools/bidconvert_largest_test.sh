#!/usr/bin/env bash
# The largest picture a header can describe (99999 x 9999, rows of 12500 bytes) into each
# format within 64 MiB of address space, read back whole by other programs' decoders: a
# typeset-like one and one of noise, whose Group 4 data (261 MB) is twice its rows.
# A sanitized build reserves far more address space for itself: it runs without the limit.
set -u
bidconvert=$(realpath "$1")
. "$(dirname "$0")/checks.sh"
here=$(dirname "$(realpath "$0")")
cd "$dir"

# White, with bands of text-like noise across it: a few MiB of data in a sparse file.
{ printf '999999999 Bit Image Data'; printf '\r%.0s' $(seq 8); } > huge.bid
truncate -s $((32 + 12500 * 9999)) huge.bid
for band in 0 1234 5000 9990; do
    head -c $((12500 * 9)) /dev/urandom |
        dd of=huge.bid seek=$((32 + 12500 * band)) oflag=seek_bytes conv=notrunc status=none
done
rows=$((12500 * 9999))
for format in png tiff pdf; do
    limit=(prlimit --as=$((64 << 20)))
    [ -n "${TAVO_SANITIZED:-}" ] && limit=()
    "${limit[@]}" "$bidconvert" --to $format -o huge.$format huge.bid; rc=$?
    check "$format: the largest picture${limit:+ within 64 MiB}" test $rc -eq 0
    # Each decoded by another program into a PBM (1 is black, as in a BID row).
    case $format in
    png)
        check "png: pngcheck finds no fault" pngcheck -q huge.png
        /usr/bin/python3 "$here/png_rows.py" huge.png > back.pbm ;;
    tiff)
        check "tiff: Group 4" grep -q "CCITT Group 4" <(tiffinfo huge.tiff)
        # Uncompressed by libtiff's own tool, the one strip follows the 8 header bytes.
        tiffcp -c none -r 9999 huge.tiff raw.tif &&
            { printf 'P4\n100000 9999\n'; tail -c +9 raw.tif | head -c $rows; } > back.pbm
        rm -f raw.tif ;;
    pdf) pdfimages huge.pdf img && mv img-000.pbm back.pbm ;;
    esac
    check "$format: read back as 100000 x 9999" \
        test "$(head -c 15 back.pbm | tr '\n' ' ')" = "P4 100000 9999 "
    check "$format: every pixel" cmp -s <(tail -c $rows back.pbm) <(tail -c $rows huge.bid)
    rm -f back.pbm huge.$format
done

# Noise: the most Group 4 data a page can have.
head -c $rows /dev/urandom | dd of=huge.bid seek=32 oflag=seek_bytes conv=notrunc status=none
for format in png tiff pdf; do
    limit=(prlimit --as=$((64 << 20)))
    [ -n "${TAVO_SANITIZED:-}" ] && limit=()
    "${limit[@]}" "$bidconvert" --to $format -o dense.$format huge.bid; rc=$?
    check "$format: the largest picture of noise${limit:+ within 64 MiB}" test $rc -eq 0
    [ $format = pdf ] || { rm -f dense.$format; continue; }
    check "pdf: qpdf finds no fault in the noise" qpdf --check dense.pdf
    pdfimages dense.pdf img && mv img-000.pbm back.pbm
    check "pdf: every pixel of the noise" cmp -s <(tail -c $rows back.pbm) <(tail -c $rows huge.bid)
    rm -f back.pbm dense.$format
done

checks_done
