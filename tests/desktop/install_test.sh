#!/usr/bin/env bash
# Installs the program into a scratch prefix as a user would and checks what the desktop
# sees of it: every file in its place, a desktop entry that desktop-file-validate passes
# without a word, AppStream metadata that appstreamcli passes, manual pages man finds, and the
# BID file type recognised by its content, extension or not.
#   install_test.sh BUILD-DIR SAMPLE.bid
set -u
build=$1 sample=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
check() { # what, command...
    local what=$1
    shift
    if "$@"; then echo "ok - $what"; else echo "FAILED - $what"; failed=1; fi
}

prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 ||
    { cat "$scratch/install.log"; exit 1; }
share=$prefix/share

for file in bin/tavo bin/bidtobmp bin/bidconvert bin/bidthumbnail \
    share/applications/example.users.tavo.desktop \
    share/mime/packages/tavo-bid.xml share/thumbnailers/tavo.thumbnailer \
    share/icons/hicolor/scalable/apps/tavo.svg share/tavo/tavo.hlp \
    share/metainfo/example.users.tavo.metainfo.xml; do
    check "installs $file" test -s "$prefix/$file"
done
for size in 16 22 24 32 48 64 128 256; do
    png=$share/icons/hicolor/${size}x${size}/apps/tavo.png
    check "installs the ${size} px icon" \
        bash -c "file -b '$png' | grep -q 'PNG image data, $size x $size'"
done
check "installs the Qt image plugin" \
    bash -c "ls '$prefix'/lib/*/qt6/plugins/imageformats/libqbid.so >/dev/null"
check "installs the GdkPixbuf loader" \
    bash -c "ls '$prefix'/lib/*/gdk-pixbuf-2.0/2.10.0/loaders/libpixbufloader-bid.so >/dev/null"

validation=$(desktop-file-validate "$share/applications/example.users.tavo.desktop" 2>&1)
check "desktop-file-validate passes the entry without a word ($validation)" test -z "$validation"
check "appstreamcli passes the metadata with the entry it names" \
    appstreamcli validate-tree --no-net "$prefix"
for page in tavo bidtobmp bidconvert bidthumbnail; do
    check "man finds $page(1) under the prefix" \
        bash -c "MANPATH='$share/man' man -w $page | grep -qx '$share/man/man1/$page.1'"
done
check "the install step updated the MIME database" test -s "$share/mime/mime.cache"
check "and the desktop database" grep -q 'image/x-bid=example.users.tavo.desktop' "$share/applications/mimeinfo.cache"
check "and the icon cache" test -s "$share/icons/hicolor/icon-theme.cache"

# The file type as the desktop finds it, from this prefix's MIME database alone.
cp "$sample" "$scratch/picture"
cp "$sample" "$scratch/Picture.BID"
printf 'just text\n' >"$scratch/notes"
query() {
    # As a GNOME desktop asks (through gio); the generic way asks file(1), which knows no
    # shared-mime-info type.
    env XDG_CURRENT_DESKTOP=GNOME XDG_DATA_HOME="$scratch/nothing" \
        XDG_DATA_DIRS="$share:/usr/share" xdg-mime query filetype "$1"
}
check "a BID file without extension is image/x-bid" test "$(query "$scratch/picture")" = image/x-bid
check "a .BID file is image/x-bid" test "$(query "$scratch/Picture.BID")" = image/x-bid
check "a text file is not" test "$(query "$scratch/notes")" != image/x-bid
check "the entry opens image/x-bid" bash -c "env XDG_DATA_HOME='$scratch/nothing' \
    XDG_DATA_DIRS='$share:/usr/share' xdg-mime query default image/x-bid | grep -qx example.users.tavo.desktop"
exit $failed
