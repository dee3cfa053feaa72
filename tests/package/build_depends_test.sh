#!/usr/bin/env bash
# Every library the build set of scripts/setup installs (its -dev packages, and the tools
# the build runs) is a build dependency of the Debian package too, so that a package built
# on a clean system finds what a developer's build finds.
#   build_depends_test.sh SOURCE-DIR
set -u
cd "$1"
build_set=$(sed -n '/^build=(/,/^)/p' scripts/setup | sed '1d;$d' | tr -s ' \n' '\n' | sed '/^$/d')
depends=$(sed -n '/^Build-Depends:/,/^[A-Z]/p' debian/control | sed 's/^Build-Depends://' |
    tr ',' '\n' | sed 's/(.*)//; s/[[:space:]]//g' | sed '/^$/d; /^[A-Z]/d')
failed=0
for package in $build_set; do
    case "$package" in
    g++ | make | fonts-* | qt6-translations-l10n | qt6-qpa-plugins | qt6-wayland) continue ;; # build-essential; needed at run time only
    qt6-base-dev-tools) continue ;; # comes with qt6-base-dev
    esac
    if ! grep -qx -- "$package" <<<"$depends"; then
        echo "FAILED - $package is installed for building but is no Build-Depends of debian/control"
        failed=1
    fi
done
[ $failed -eq 0 ] && echo "ok - debian/control names every build package"
exit $failed
