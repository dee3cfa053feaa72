#!/usr/bin/env bash
# What bidconvert's files say of themselves, as other programs read it: the PDF's document
# information (pdfinfo) and XMP (exiftool), the TIFF's fields (tiffinfo), the PNG's chunks
# (pngcheck); the date SOURCE_DATE_EPOCH gives, so that the same inputs give the same bytes.
set -u
bidconvert=$(realpath "$1")
. "$(dirname "$0")/checks.sh"
cd "$dir"
rows='\x81\x42\x24\x18\x18\x24\x42\x81'
name='スキャン <1> & "co"'
bid "$name.bid" '    8   8 Bit Image Data' "$rows"
bid plain.bid '    8   8 Bit Image Data' "$rows"
bid "$(printf 'bad\377name').bid" '    8   8 Bit Image Data' "$rows"
export SOURCE_DATE_EPOCH=1800000000 # 2027-01-15 08:00:00 UTC

"$bidconvert" --to pdf --dpi 8 "$name.bid" && "$bidconvert" --to pdf --dpi 8 -o two.pdf plain.bid "$name.bid"
"$bidconvert" --to tiff "$name.bid" && "$bidconvert" --to tiff -o two.tif "$name.bid" plain.bid
"$bidconvert" --to png plain.bid
"$bidconvert" --to pdf --dpi 8 bad*.bid
info=$(pdfinfo "$name.pdf"); xmp=$(exiftool -XMP:all "$name.pdf"); tiff=$(tiffinfo two.tif)
# What must be read back: description, the reader's text, and the line it must hold.
while IFS='|' read -r what text line; do
    check "$what" grep -qxF -- "$line" <<<"${!text}"
done <<CASES
pdf: Title from the input's name|info|Title:           $name
pdf: Producer|info|Producer:        TAVO bidconvert 1.5b
pdf: CreationDate|info|CreationDate:    Fri Jan 15 08:00:00 2027 UTC
pdf: ModDate|info|ModDate:         Fri Jan 15 08:00:00 2027 UTC
pdf: the metadata stream|info|Metadata Stream: yes
xmp: Title|xmp|Title                           : $name
xmp: Create Date|xmp|Create Date                     : 2027:01:15 08:00:00Z
xmp: Producer|xmp|Producer                        : TAVO bidconvert 1.5b
xmp: Format|xmp|Format                          : application/pdf
tiff: the document named after the output|tiff|  DocumentName: two
tiff: the first page after its input|tiff|  PageName: $name
tiff: the second page after its input|tiff|  PageName: plain
tiff: DateTime|tiff|  DateTime: 2027:01:15 08:00:00
tiff: Software|tiff|  Software: TAVO bidconvert 1.5b
CASES
check "tiff: one page names the document after its input" \
    grep -qxF "  DocumentName: $name" <(tiffinfo "$name.tif")
check "pdf of several pages: titled after the output" grep -qx 'Title: *two' <(pdfinfo two.pdf)
check "png: tIME" grep -q 'tIME.*: 15 Jan 2027 08:00:00 UTC' <(pngcheck -v plain.png)
check "png: Software" test "$(pngcheck -t plain.png | grep -A1 -x 'Software:' | tail -1)" = "    TAVO bidconvert 1.5b"
check "png: no fault" pngcheck -q plain.png
check "a name that is not UTF-8: its XMP is still read" \
    grep -q "Title *: bad.name" <(exiftool -XMP:Title bad*.pdf)
check "and qpdf finds no fault" grep -q "No syntax or stream encoding errors" <(qpdf --check bad*.pdf)

# The same inputs and date give the same bytes; without a date, the time of the conversion.
for format in pdf tiff png; do
    "$bidconvert" --to $format -o again.$format plain.bid
    "$bidconvert" --to $format -o once.$format plain.bid
    check "$format: the same bytes again" cmp -s again.$format once.$format
done
year=$(date -u +%Y)
check "without SOURCE_DATE_EPOCH: the time of the conversion" \
    grep -q "CreationDate:.* $year UTC" <(env -u SOURCE_DATE_EPOCH "$bidconvert" --to pdf -o - plain.bid | pdfinfo -)
for bad in '' 12x -5 99999999999999999999; do
    SOURCE_DATE_EPOCH=$bad "$bidconvert" --to pdf plain.bid 2>err; rc=$?
    check "SOURCE_DATE_EPOCH '$bad': a wrong command line" test $rc -eq 64
    check "SOURCE_DATE_EPOCH '$bad': says so" grep -q SOURCE_DATE_EPOCH err
done

checks_done
