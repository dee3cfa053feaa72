#!/usr/bin/env bash
# What the command-line tools never write over, one table for all of them: the input itself
# and any file that looks like a BID file, whatever its size fields say. Anything else that
# is named as the output is written.
#   overwrite_test.sh BIDTOBMP BIDTHUMBNAIL BIDCONVERT
set -u
bidtobmp=$(realpath "$1")
bidthumbnail=$(realpath "$2")
bidconvert=$(realpath "$3")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0
passes=0

bid() { # file, first line, row bytes as printf escapes; the header is padded with CRs
    { printf '%s' "$2"; printf '\r%.0s' $(seq $((32 - ${#2}))); printf "$3"; } > "$1"
}

# target kind | what lies at OUT before the tool runs | kept (the tool must leave it alone) |
# what else holds afterwards
cases=(
    "an ordinary file|printf 'old output' > OUT|no|:"
    "a link to an ordinary file|printf 'old output' > other; ln -s other OUT|no|[ \"\$(readlink OUT)\" = other ]"
    "a link to a link to nothing|mkdir sub; ln -s sub/new link; ln -s link OUT|new|[ -L OUT ] && [ -L link ] && [ -s sub/new ]"
    "a BID file|bid OUT '   16   1 Bit Image Data' 'ab'|yes|:"
    "the signature with a width of 0|bid OUT '    0   1 Bit Image Data' ''|yes|:"
    "the signature with no rows|printf '    8   1 Bit Image Data' > OUT|yes|:"
    "a link to a BID file|bid other.bid '    8   1 Bit Image Data' 'x'; ln -s other.bid OUT|yes|:"
    "the input through a second name|ln IN.bid OUT|yes|:"
)
tools=(
    "bidtobmp|\"\$bidtobmp\" -o OUT IN.bid"
    "bidthumbnail|\"\$bidthumbnail\" IN.bid OUT"
    "bidconvert to PNG|\"\$bidconvert\" --to png -o OUT IN.bid"
    "bidconvert to a TIFF of two pages|\"\$bidconvert\" --to tiff -o OUT IN.bid IN.bid"
    "bidconvert to a PDF of two pages|\"\$bidconvert\" --to pdf -o OUT IN.bid IN.bid"
)

for tool in "${tools[@]}"; do
    name=${tool%%|*}
    run=${tool#*|}
    for row in "${cases[@]}"; do
        IFS='|' read -r what make kept after <<<"$row"
        work=$(mktemp -d "$dir/case.XXXXXX")
        (
            cd "$work" || exit 1
            bid IN.bid '    8   2 Bit Image Data' '\x81\x7e'
            cp IN.bid input.before
            eval "$make"
            [ -e OUT ] && cp OUT output.before
            eval "$run" >/dev/null 2>&1
            status=$?
            cmp -s IN.bid input.before || exit 1
            case $kept in
            yes) [ "$status" -eq 1 ] && cmp -s OUT output.before ;;
            no) [ "$status" -eq 0 ] && ! cmp -s OUT output.before ;;
            new) [ "$status" -eq 0 ] ;;
            esac && eval "$after"
        )
        if [ $? -eq 0 ]; then
            echo "ok - $name: $what"; passes=$((passes + 1))
        else
            echo "FAILED - $name: $what (kept: $kept)"; failures=$((failures + 1))
        fi
    done
done

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
