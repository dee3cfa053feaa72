#!/usr/bin/env bash
# The Debian package as a user meets it: built by scripts/package, installed with
# "apt-get install ./tavo_….deb", used by the desktop and by other programs with no environment
# set, then removed and purged, after which the system holds exactly what it held before.
#
# Runs when TAVO_PACKAGE_TEST is set (scripts/test sets it: building the package takes a minute
# or two, longer than the rest of the suite), as root, on a system where TAVO is not installed
# otherwise; else it is skipped. It works inside a private mount namespace whose /usr, /etc and
# /var are overlays on the system's own: the installed package is seen by this test alone, so
# the other tests, running at the same time on the build tree, never meet an installed tavo or
# its plugins; and the overlays' upper layers are exactly what the cycle changed.
#   install_cycle.sh SOURCE-DIR WORK-DIR SAMPLE.bid QT-READER PIXBUF-READER
set -u
skip=77
if [ "${1:-}" != --inside ]; then
    source=$1 work=$2 sample=$3 qt_reader=$4 pixbuf_reader=$5
    [ -n "${TAVO_PACKAGE_TEST:-}" ] || { echo "skipped: TAVO_PACKAGE_TEST is not set"; exit $skip; }
    [ "$(id -u)" -eq 0 ] || { echo "skipped: needs root"; exit $skip; }
    if dpkg-query -W -f='${Status}' tavo 2>/dev/null | grep -q installed ||
        [ -e /usr/bin/tavo ] || [ -e /usr/local/bin/tavo ] ||
        env -i "$qt_reader" "$sample" >/dev/null 2>&1 ||
        env -i "$pixbuf_reader" "$sample" >/dev/null 2>&1; then
        echo "skipped: TAVO is installed on this system already"
        exit $skip
    fi
    unshare --mount true 2>/dev/null || { echo "skipped: no mount namespaces here"; exit $skip; }
    # The debugging symbols package is of no use here. The build gives way to the tests
    # that run beside it, some of which watch a window manager with deadlines.
    DEB_BUILD_OPTIONS=noautodbgsym TAVO_PACKAGE_WORK=$work/package JOBS=${JOBS:-8} \
        nice -n 15 "$source/scripts/package" "$work/dist" ||
        exit 1
    exec unshare --mount --propagation private bash "$0" --inside "$work" "$sample" "$qt_reader" \
        "$pixbuf_reader"
fi
work=$2 sample=$3 qt_reader=$4 pixbuf_reader=$5
deb=$(ls "$work"/dist/tavo_*.deb)

layers=$work/layers
rm -rf "$layers"
# The system's own folders stay in view under lower/ to compare with; the overlays are taken
# down when the namespace ends, with this script.
for top in usr etc var; do
    mkdir -p "$layers/$top/lower" "$layers/$top/upper" "$layers/$top/work"
    mount --bind "/$top" "$layers/$top/lower" &&
        mount -t overlay overlay -o "lowerdir=$layers/$top/lower,upperdir=$layers/$top/upper,workdir=$layers/$top/work" "/$top" ||
        { echo "skipped: no overlay over /$top"; exit $skip; }
done

failed=0
check() { # what, command...
    local what=$1
    shift
    if "$@"; then echo "ok - $what"; else echo "FAILED - $what"; failed=1; fi
}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp "$sample" "$scratch/scan"
# A user with nothing of their own: no associations, no data folders, no plugin paths.
user() { env -i HOME="$scratch/home" PATH=/usr/bin:/bin "$@"; }
export DEBIAN_FRONTEND=noninteractive

user "$qt_reader" "$scratch/scan" >/dev/null 2>&1
check "before the install no Qt program reads BID" test $? -ne 0

apt-get install -y -q "$deb" >"$scratch/install.log" 2>&1
check "apt-get installs the package" \
    bash -c "dpkg-query -W -f='\${Status}' tavo | grep -qx 'install ok installed'"
sed -n '/NEW packages/,/upgraded/p' "$scratch/install.log"

check "the desktop opens BID files with TAVO" \
    test "$(user xdg-mime query default image/x-bid)" = example.users.tavo.desktop
check "a BID file without extension is image/x-bid" \
    test "$(user XDG_CURRENT_DESKTOP=GNOME xdg-mime query filetype "$scratch/scan")" = image/x-bid
check "the icon cache knows the icon" grep -q tavo /usr/share/icons/hicolor/icon-theme.cache
for page in tavo bidtobmp bidconvert bidthumbnail; do
    check "man shows $page(1)" bash -c "MANWIDTH=80 man $page 2>/dev/null | grep -q '^SYNOPSIS'"
done
check "the installed tavo runs" test "$(user tavo --version)" = "TAVO Ver1.5b"
for program in bidtobmp bidconvert bidthumbnail; do
    check "the software centres' data tell that the package provides $program" \
        bash -c "appstreamcli what-provides bin $program | grep -q 'example.users.tavo'"
done
# Linked as Debian links its programs, so that the C++ runtime's updates reach it.
check "bidtobmp loads the shared C++ runtime" \
    bash -c "readelf -d /usr/bin/bidtobmp | grep -q 'NEEDED.*libstdc++'"

user bidtobmp -o "$scratch/scan.bmp" "$scratch/scan"
user "$qt_reader" "$scratch/scan.bmp" >"$scratch/expected.ppm"
check "the installed bidconvert converts" bash -c \
    "env -i PATH=/usr/bin bidconvert --to png -o '$scratch/scan.png' -- '$scratch/scan' &&
     env -i '$qt_reader' '$scratch/scan.png' | cmp -s - '$scratch/expected.ppm'"
check "a Qt program reads BID with no environment set" \
    bash -c "env -i '$qt_reader' '$scratch/scan' | cmp -s - '$scratch/expected.ppm'"
check "a GdkPixbuf program reads BID with no environment set" \
    bash -c "env -i '$pixbuf_reader' '$scratch/scan' | cmp -s - '$scratch/expected.ppm'"
check "GdkPixbuf's own thumbnailer makes a thumbnail" bash -c \
    "env -i gdk-pixbuf-thumbnailer -s 64 '$scratch/scan' '$scratch/thumb.png' &&
     file -b '$scratch/thumb.png' | grep -q '^PNG image data, 64 x'"

apt-get remove -y -q tavo >"$scratch/remove.log" 2>&1
check "after apt-get remove no Qt program reads BID" \
    bash -c "! env -i '$qt_reader' '$scratch/scan' >/dev/null 2>&1"
check "and no GdkPixbuf program" bash -c "! env -i '$pixbuf_reader' '$scratch/scan' >/dev/null 2>&1"
check "and the desktop has no default for BID" test -z "$(user xdg-mime query default image/x-bid)"
apt-get purge -y -q tavo >>"$scratch/remove.log" 2>&1
check "apt-get purge leaves no trace in dpkg's database" \
    bash -c "! dpkg-query -W tavo >/dev/null 2>&1"

# What the package manager keeps of any run (its database, logs, downloaded lists, the
# manual's index, the software catalogue's cache that appstreamcli builds) is the system's own
# business; everything else is as it was.
state=(lib/dpkg lib/apt cache/apt cache/debconf cache/man cache/ldconfig cache/swcatalog log)
for top in usr etc var; do
    kept=()
    [ $top = var ] && kept=("${state[@]}")
    check "/$top is as it was" /usr/bin/python3 "$(dirname "$0")/left_behind.py" \
        "$layers/$top/upper" "$layers/$top/lower" "${kept[@]}"
done
exit $failed
