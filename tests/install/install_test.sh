#!/usr/bin/env bash
# Installs the built project into a temporary root and checks what a desktop takes from
# it: the programs, a valid menu entry and store description, the icon in each size,
# the layout files' type, manual pages that render; then makes the Debian package and
# checks its fields and contents.
#
#   install_test.sh BUILD_DIR
set -euo pipefail

build=$(realpath -e "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "install: $*" >&2
    exit 1
}

root=$work/root
DESTDIR=$root cmake --install "$build" --prefix /usr >"$work/install.log" ||
    fail "cmake --install failed: $(cat "$work/install.log")"
usr=$root/usr

for program in vk-layout vk-layout-cli vk-unit-sim; do
    [[ -x "$usr/bin/$program" ]] || fail "$program is not installed"
done

desktop=$usr/share/applications/org.vklayout.VkLayout.desktop
desktop-file-validate "$desktop" || fail "the desktop entry does not validate"
grep -qx 'Exec=vk-layout %f' "$desktop" || fail "the desktop entry does not open files"
grep -qx 'Categories=AudioVideo;Audio;' "$desktop" || fail "wrong menu categories"
grep -qx 'MimeType=application/x-vk-layout;' "$desktop" || fail "no layout file type"
# The program's windows carry this class (the smoke test sees it), so the desktop
# matches them to the entry and its icon.
grep -qx 'StartupWMClass=vk-layout' "$desktop" || fail "windows not matched to the entry"

metainfo=$usr/share/metainfo/org.vklayout.VkLayout.metainfo.xml
appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 ||
    fail "the metainfo does not validate: $(cat "$work/appstream.log")"
version=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo")
[[ -n "$version" ]] || fail "the metainfo names no release"
grep -q '<screenshot type="default">' "$metainfo" || fail "the metainfo has no screenshot"

for size in 16 24 32 48 64 128 256; do
    png=$usr/share/icons/hicolor/${size}x${size}/apps/vk-layout.png
    [[ -f "$png" ]] || fail "no ${size} pixel icon"
    [[ "$(identify -format '%wx%h' "$png")" == "${size}x${size}" ]] ||
        fail "the ${size} pixel icon is $(identify -format '%wx%h' "$png")"
done
[[ -f "$usr/share/icons/hicolor/scalable/apps/vk-layout.svg" ]] || fail "no scalable icon"

# The type as a desktop's MIME database sees it, built from the installed package file.
cp -r "$usr/share/mime" "$work/mime"
update-mime-database "$work/mime" >/dev/null 2>&1 || fail "update-mime-database failed"
grep -q '^50:application/x-vk-layout:\*\.zrt$' "$work/mime/globs2" ||
    fail "the MIME database has no *.zrt glob: $(cat "$work/mime/globs2")"

for page in vk-layout vk-layout-cli vk-unit-sim; do
    manual=$usr/share/man/man1/$page.1.gz
    [[ -f "$manual" ]] || fail "no manual page for $page"
    warnings=$(zcat "$manual" | groff -man -ww -z -Tutf8 2>&1)
    [[ -z "$warnings" ]] || fail "the manual page of $page has warnings: $warnings"
    MANWIDTH=80 man -l "$manual" 2>/dev/null | grep -q "^NAME" || fail "man -l does not render $page"
done

cpack --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
    fail "cpack failed: $(cat "$work/cpack.log")"
deb=$(find "$work/package" -maxdepth 1 -name 'vk-layout_*.deb' | head -n 1)
[[ -n "$deb" ]] || fail "cpack made no vk-layout_*.deb: $(ls "$work/package")"
[[ "$(dpkg-deb -f "$deb" Version)" == "$version" ]] || fail "the package's version is not the project's"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libqt6network6 libqt6serialport6 libqt6printsupport6 libc6; do
    [[ "$depends" == *"$library"* ]] || fail "Depends lacks $library: $depends"
done
[[ -n "$(dpkg-deb -f "$deb" Maintainer)" ]] || fail "the package has no maintainer"
[[ -n "$(dpkg-deb -f "$deb" Description)" ]] || fail "the package has no description"
dpkg-deb -c "$deb" >"$work/contents"
for file in ./usr/bin/vk-layout ./usr/share/applications/org.vklayout.VkLayout.desktop \
    ./usr/share/mime/packages/vk-layout.xml ./usr/share/man/man1/vk-layout.1.gz; do
    grep -q " $file\$" "$work/contents" || fail "the package lacks $file"
done
echo "install: the files are in place and valid; $(basename "$deb") depends on: $depends"
