#!/usr/bin/env bash
# What a fresh machine needs to build TAVO is named in three places, which must agree: the
# build set of scripts/setup, the install line of the README's "From the source" section, and
# the Build-Depends of debian/control (the build set without what build-essential brings and
# what only running the program needs).
#   build_depends_test.sh SOURCE-DIR
set -u
cd "$1"
words() { tr -s ' \\\n' '\n' | sed '/^$/d' | sort -u; }
build_set=$(sed -n '/^build=(/,/^)/p' scripts/setup | sed '1d;$d' | words)
readme=$(sed -n '/^### From the source/,/^###* /p' README.md |
    sed -n '/^ *sudo apt-get install -y/,/^$/p' | sed 's/sudo apt-get install -y//' | words)
depends=$(sed -n '/^Build-Depends:/,/^[A-Z]/p' debian/control | sed 's/^Build-Depends://' |
    tr ',' '\n' | sed 's/(.*)//; s/[[:space:]]//g' | sed '/^$/d; /^[A-Z]/d' |
    grep -vx 'debhelper-compat' | sort -u)
# Not build dependencies: build-essential's own, what runs the program or updates the desktop's
# caches, and what comes with qt6-base-dev.
expected_depends=$(grep -vxE 'g\+\+|make|dpkg-dev|fonts-.*|qt6-translations-l10n|qt6-qpa-plugins|qt6-wayland|shared-mime-info|desktop-file-utils|gtk-update-icon-cache|qt6-base-dev-tools' <<<"$build_set")

failed=0
differ() { # what, expected, actual
    local only_expected only_actual
    only_expected=$(comm -23 <(echo "$2") <(echo "$3") | tr '\n' ' ')
    only_actual=$(comm -13 <(echo "$2") <(echo "$3") | tr '\n' ' ')
    if [ -z "$only_expected$only_actual" ]; then
        echo "ok - $1"
    else
        echo "FAILED - $1: missing [${only_expected% }], extra [${only_actual% }]"
        failed=1
    fi
}
[ -n "$build_set" ] && [ -n "$readme" ] && [ -n "$depends" ] ||
    { echo "FAILED - a list is not where this test looks for it"; exit 1; }
differ "the README's install line is scripts/setup's build set" "$build_set" "$readme"
differ "debian/control's Build-Depends are the build set's libraries and tools" \
    "$expected_depends" "$depends"
exit $failed
