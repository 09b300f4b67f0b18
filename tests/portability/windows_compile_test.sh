#!/usr/bin/env bash
# Checks that every source file of src/ and tools/ compiles for Windows: MinGW-w64's
# compiler in syntax-only mode, against this machine's Qt headers, with the Windows file
# of each per-system pair in place of the POSIX one. Given test files after the
# generated headers' folder (after `--moc PATH`, Qt's moc, for the tests that declare a
# QObject), it
# compiles those instead, against GoogleTest's headers as well: the tests that the
# other systems' builds run.
#
# The compiler defines _WIN32 itself, so Qt's headers select Windows (Q_OS_WIN) as they
# would on that system; nothing is forced with -D. The headers are Linux Qt's: what
# differs for Windows is chosen in them from _WIN32, while their qconfig only lists the
# features this Linux build of Qt has (such as reduce_relocations, which only acts on
# ELF targets). They are searched as system headers, so that their declarations, made
# for a shared library linked on Linux, do not warn about dllimport; errors still stop.
set -euo pipefail

source_dir=$1
qt_include=${2:-/usr/include/x86_64-linux-gnu/qt6}
# The headers CMake writes when it configures, such as version/buildvalues.h.
generated=${3:-}
shift $(($# < 3 ? $# : 3))
moc=""
if [[ ${1:-} == --moc ]]; then
  moc=$2
  shift 2
fi
tests=("$@")
compiler=x86_64-w64-mingw32-g++-posix
jobs=2

if ! command -v "$compiler" >/dev/null; then
  echo "$compiler is missing: scripts/setup installs g++-mingw-w64-x86-64-posix" >&2
  exit 1
fi
if [[ ! -f $qt_include/QtCore/qglobal.h ]]; then
  echo "no Qt headers in $qt_include" >&2
  exit 1
fi

cd "$source_dir"
files=()
paired=0
if ((${#tests[@]} > 0)); then
  files=("${tests[@]}")
else
  mapfile -t all < <(find src tools -name '*.cpp' | sort)
  # The POSIX file of a pair stands aside; each such file must have its Windows twin, and
  # each Windows file its POSIX one, so that nothing leaves the check unnoticed.
  for file in "${all[@]}"; do
    case $file in
      *_posix.cpp)
        twin=${file%_posix.cpp}_windows.cpp
        if [[ ! -f $twin ]]; then
          echo "$file has no Windows twin $twin" >&2
          exit 1
        fi
        paired=$((paired + 1))
        ;;
      *_windows.cpp)
        [[ -f ${file%_windows.cpp}_posix.cpp ]] || { echo "$file has no POSIX twin" >&2; exit 1; }
        files+=("$file")
        ;;
      *) files+=("$file") ;;
    esac
  done
  if ((${#files[@]} == 0 || paired == 0)); then
    echo "found no sources or no per-system pairs under $source_dir" >&2
    exit 1
  fi
fi

flags=(-std=c++20 -fsyntax-only -Wall -Wextra -Wpedantic -Werror
       -DQT_NO_NARROWING_CONVERSIONS_IN_CONNECT -DQT_NO_CAST_FROM_ASCII -DQT_NO_CAST_TO_ASCII
       -DQT_NO_URL_CAST_FROM_STRING
       -Isrc -I. -isystem "$qt_include")
if [[ -n $generated ]]; then
  [[ -d $generated ]] || { echo "no generated headers in $generated" >&2; exit 1; }
  flags+=(-I"$generated")
fi
for module in QtCore QtGui QtWidgets QtNetwork QtSerialPort QtPrintSupport QtTest; do
  flags+=(-isystem "$qt_include/$module")
done

log=$(mktemp -d)
trap 'rm -rf "$log"' EXIT
forced=()
if ((${#tests[@]} > 0)); then
  # GoogleTest's headers alone, not the rest of this system's include folder.
  gtest_include=$(dirname "$(find /usr/include /usr/local/include -maxdepth 2 -name gtest.h \
    -path '*/gtest/*' -print -quit)")
  if [[ ! -f $gtest_include/gtest.h ]]; then
    echo "no GoogleTest headers found" >&2
    exit 1
  fi
  mkdir "$log/include"
  ln -s "$gtest_include" "$log/include/gtest"
  # The module macros that CMake defines for a target linking Qt turn on QTest's parts
  # for windows and events; stand-ins take the place of the paths and the version that
  # CMake passes to some tests.
  forced=(-include tests/support/qtprinters.h)
  flags+=(-isystem "$log/include"
          -DQT_CORE_LIB -DQT_GUI_LIB -DQT_WIDGETS_LIB -DQT_NETWORK_LIB -DQT_TESTLIB_LIB
          '-DVK_LAYOUT_CLI="vk-layout-cli.exe"' '-DVK_EXPECTED_VERSION="0.0.0"'
          '-DVK_DISSECTOR="vk-layout.lua"')
  # A test that declares its own QObject includes what moc makes of it, as the build
  # does; moc's output is the same for every system.
  for file in "${files[@]}"; do
    name=$(basename "$file" .cpp)
    if grep -q "#include \"$name.moc\"" "$file"; then
      [[ -x $moc ]] || { echo "moc is missing for $file" >&2; exit 1; }
      "$moc" "$file" -o "$log/include/$name.moc"
    fi
  done
  flags+=(-I"$log/include")
fi
flags+=("${forced[@]}")

export compiler log
printf '%s\0' "${files[@]}" |
  xargs -0 -P "$jobs" -I '{}' bash -c '
    out="$log/$(echo "$0" | tr / _).err"
    "$compiler" "$@" "$0" >"$out" 2>&1 || touch "$out.failed"' '{}' "${flags[@]}" ||
  true

failed=0
for file in "${files[@]}"; do
  out="$log/$(echo "$file" | tr / _).err"
  if [[ -e $out.failed || ! -e $out ]]; then
    echo "FAILED: $file" >&2
    [[ -e $out ]] && head -20 "$out" >&2
    failed=$((failed + 1))
  fi
done
if ((${#tests[@]} > 0)); then
  echo "${#files[@]} test files compiled for Windows, $failed failed"
else
  echo "${#files[@]} files compiled for Windows (${paired} POSIX files of pairs set aside), $failed failed"
fi
((failed == 0))
