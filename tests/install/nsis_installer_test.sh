#!/usr/bin/env bash
# Makes the Windows installer from cmake/NsisInstaller.cmake with stand-ins for the
# programs, which makensis compiles on any system, and checks the script it compiled:
# the Start-menu entry, the .zrt type written at install and taken back at uninstall,
# and the firewall rule, asked for and removed again.
#
#   nsis_installer_test.sh SOURCE_DIR
set -euo pipefail

source_dir=$(realpath -e "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "nsis: $*" >&2
    exit 1
}

mkdir "$work/project"
cat >"$work/project/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(vk-layout VERSION 1.2.3 LANGUAGES NONE)
set(VK_HOMEPAGE "")
foreach(program vk-layout vk-layout-cli vk-unit-sim)
    file(WRITE \${CMAKE_BINARY_DIR}/\${program}.exe "stand-in")
    install(PROGRAMS \${CMAKE_BINARY_DIR}/\${program}.exe DESTINATION bin)
endforeach()
set(CPACK_PACKAGE_NAME vk-layout)
include("$source_dir/cmake/NsisInstaller.cmake")
include(CPack)
CMAKE

cmake -S "$work/project" -B "$work/build" >"$work/configure.log" 2>&1 ||
    fail "configure failed: $(tail -n 20 "$work/configure.log")"
(cd "$work/build" && cpack -G NSIS) >"$work/cpack.log" 2>&1 ||
    fail "cpack failed: $(tail -n 20 "$work/cpack.log")"
installer=$(find "$work/build" -maxdepth 1 -name 'vk-layout-1.2.3-*.exe' | head -n 1)
[[ -n "$installer" ]] || fail "makensis made no installer: $(cat "$work/cpack.log")"
script=$(find "$work/build/_CPack_Packages" -name project.nsi | head -n 1)

# The script's install and uninstall sections, apart.
uninstall=$(sed -n '/^Section "Uninstall"/,/^SectionEnd/p' "$script")
install=$(sed '/^Section "Uninstall"/,/^SectionEnd/d' "$script")

expect() { # section-text description fixed-string
    grep -qF -- "$3" <<<"$1" || fail "$2: no line with $3"
}
expect "$install" "Start menu" 'CreateShortCut "$SMPROGRAMS\$STARTMENU_FOLDER\vk-layout.lnk" "$INSTDIR\bin\vk-layout.exe"'
expect "$install" "file type" 'WriteRegStr SHCTX "Software\Classes\.zrt" "" "vk-layout.Layout"'
expect "$install" "file icon" '"Software\Classes\vk-layout.Layout\DefaultIcon" "" "$INSTDIR\bin\vk-layout.exe,0"'
expect "$install" "open command" '"Software\Classes\vk-layout.Layout\shell\open\command" "" '"'"'"$INSTDIR\bin\vk-layout.exe" "%1"'"'"
expect "$install" "open label" '"Software\Classes\vk-layout.Layout\shell\open" "" "Open with vk-layout"'
# Asked, and declined by a silent install.
grep -q '^MessageBox MB_YESNO.*/SD IDNO IDNO vk_firewall_done$' <<<"$install" ||
    fail "the firewall rule is not asked for"
for program in vk-layout vk-layout-cli; do
    expect "$install" "firewall rule for $program" \
        "add rule name=\"vk-layout (VK units, UDP)\" dir=in action=allow enable=yes profile=any protocol=UDP localport=10006,10008 program=\"\$INSTDIR\\bin\\$program.exe\""
done
expect "$uninstall" "firewall removal" 'netsh advfirewall firewall delete rule name="vk-layout (VK units, UDP)"'
expect "$uninstall" "file type removal" 'DeleteRegKey SHCTX "Software\Classes\vk-layout.Layout"'
expect "$uninstall" "program files removal" 'Delete "$INSTDIR\bin\vk-layout.exe"'
grep -qF 'add rule' <<<"$uninstall" && fail "the uninstaller adds a firewall rule"
# No homepage configured: the uninstall entry gets no About link rather than a made-up one.
grep -A1 -x '  Push "URLInfoAbout"' <<<"$install" | tail -n 1 | grep -qx '  Push ""' ||
    fail "an About link though no homepage is set: $(grep -A1 'URLInfoAbout' <<<"$install")"
echo "nsis: $(basename "$installer") made; the script registers .zrt, asks for the firewall rule and takes both back"
