#!/usr/bin/env bash
# Installs the built project into a temporary root and checks what a desktop takes from
# it: the programs, a valid menu entry and store description, the icon in each size,
# the layout files' type, manual pages that render, the licence and changelog; then
# makes the Debian package, checks its fields and contents and has lintian check it.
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

cached() {
    sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"
}
homepage=$(cached VK_HOMEPAGE)
maintainer=$(cached VK_MAINTAINER)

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
grep -qx '  <project_license>GPL-3.0-or-later</project_license>' "$metainfo" ||
    fail "the metainfo does not name the project's licence"
# The screenshot lives under the homepage: both are there, or neither.
if [[ -n "$homepage" ]]; then
    grep -qF "<url type=\"homepage\">$homepage</url>" "$metainfo" || fail "the metainfo lacks the homepage"
    grep -q '<screenshot type="default">' "$metainfo" || fail "the metainfo has no screenshot"
else
    grep -q '<url\|<screenshot' "$metainfo" && fail "the metainfo has an address though no homepage is set"
fi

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

doc=$usr/share/doc/vk-layout
copyright=$doc/copyright
[[ -f "$copyright" ]] || fail "no copyright file"
head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not in the machine-readable format"
grep -qx 'License: GPL-3.0-or-later' "$copyright" || fail "the copyright file names no GPL-3.0-or-later"
grep -qF '/usr/share/common-licenses/GPL-3' "$copyright" || fail "the copyright file does not point at the licence's text"
if [[ -n "$homepage" ]]; then
    grep -qx "Source: $homepage" "$copyright" || fail "the copyright file lacks the homepage"
else
    grep -q '^Source:' "$copyright" && fail "the copyright file has a Source though no homepage is set"
fi

changelog=$doc/changelog.gz
[[ -f "$changelog" ]] || fail "no changelog.gz"
# Packed without a name or a time (gzip -n), so each build of it gives the same bytes.
gzip -9nc "$(cached CMAKE_HOME_DIRECTORY)/packaging/debian/changelog" | cmp -s - "$changelog" ||
    fail "changelog.gz is not the changelog packed with gzip -9n"
zcat "$changelog" >"$work/changelog"
[[ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" == "$version" ]] ||
    fail "the changelog's latest entry is $(dpkg-parsechangelog -l "$work/changelog" -S Version), the project is $version"

# Each override says why, in the comment above it.
overrides=$usr/share/lintian/overrides/vk-layout
[[ -f "$overrides" ]] || fail "no lintian overrides"
awk '/^#/ { reason = 1; next }
     /^[[:space:]]*$/ { reason = 0; next }
     !reason { print "line " NR ": " $0; bad = 1 }
     END { exit bad }' "$overrides" >"$work/unexplained" ||
    fail "overrides without a reason above them: $(cat "$work/unexplained")"

# Addresses under the domains kept for examples reach no one; none may ship, neither in
# the files (the programs' own texts included) nor in the package's fields below.
placeholder='[A-Za-z0-9-]+\.(invalid|example)\b|example\.(com|org|net)\b'
grep -rlaE "$placeholder" "$root" >"$work/placeholders" &&
    fail "placeholder addresses in: $(cat "$work/placeholders")"

cpack --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
    fail "cpack failed: $(cat "$work/cpack.log")"
deb=$(find "$work/package" -maxdepth 1 -name 'vk-layout_*.deb' | head -n 1)
[[ -n "$deb" ]] || fail "cpack made no vk-layout_*.deb: $(ls "$work/package")"
[[ "$(dpkg-deb -f "$deb" Version)" == "$version" ]] || fail "the package's version is not the project's"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libqt6network6 libqt6serialport6 libqt6printsupport6 libc6; do
    [[ "$depends" == *"$library"* ]] || fail "Depends lacks $library: $depends"
done
# Qt's own dialog texts in the user's language come with the translations package.
[[ "$(dpkg-deb -f "$deb" Recommends)" == *qt6-translations-l10n* ]] ||
    fail "Recommends lacks qt6-translations-l10n: $(dpkg-deb -f "$deb" Recommends)"
if [[ -n "$maintainer" ]]; then
    [[ "$(dpkg-deb -f "$deb" Maintainer)" == "$maintainer" ]] || fail "the package's maintainer is not VK_MAINTAINER"
else
    [[ "$(dpkg-deb -f "$deb" Maintainer)" == "The vk-layout developers <>" ]] ||
        fail "the package's maintainer is $(dpkg-deb -f "$deb" Maintainer), with no VK_MAINTAINER set"
fi
[[ "$(dpkg-deb -f "$deb" Homepage)" == "$homepage" ]] ||
    fail "the package's Homepage is '$(dpkg-deb -f "$deb" Homepage)', VK_HOMEPAGE is '$homepage'"
[[ -n "$(dpkg-deb -f "$deb" Description)" ]] || fail "the package has no description"
dpkg-deb -f "$deb" | grep -E "$placeholder" && fail "placeholder addresses in the package's fields"
dpkg-deb -c "$deb" >"$work/contents"
for file in ./usr/bin/vk-layout ./usr/share/applications/org.vklayout.VkLayout.desktop \
    ./usr/share/mime/packages/vk-layout.xml ./usr/share/man/man1/vk-layout.1.gz \
    ./usr/share/doc/vk-layout/copyright ./usr/share/doc/vk-layout/changelog.gz \
    ./usr/share/lintian/overrides/vk-layout \
    "./usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/wireshark/plugins/vk-layout.lua"; do
    grep -q " $file\$" "$work/contents" || fail "the package lacks $file"
done

# lintian reads only the package: no network. Any error or warning that the package's
# own overrides do not cover fails, and so does an override that nothing needs any more.
command -v lintian >/dev/null || fail "lintian is not installed (scripts/setup installs it)"
# (--show-overrides would make --fail-on count the overridden tags too.)
status=0
lintian --no-cfg --profile debian --fail-on error,warning --display-info "$deb" \
    >"$work/lintian.log" 2>&1 || status=$?
cat "$work/lintian.log"
grep -E '^[EW]: |^I: [^ ]+: unused-override ' "$work/lintian.log" >"$work/lintian.bad" &&
    fail "lintian: $(cat "$work/lintian.bad")"
((status == 0)) || fail "lintian ended with status $status"
echo "install: the files are in place and valid; $(basename "$deb") depends on: $depends"
