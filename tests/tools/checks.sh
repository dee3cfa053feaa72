# What the tools' shell tests share (source it): a scratch folder $dir removed at the end,
# checks counted and reported, and BID files written from their first line and row bytes.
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
checks_done() { # the summary line; the exit status of the test
    echo "$passes passed, $failures failed"
    [ "$failures" -eq 0 ]
}
