#!/usr/bin/env bash
# Each program answers --version with the same line, which names the project's version
# as CMake has it, and exits 0; its --help lists the option. No display is needed.
# Usage: version_test.sh VERSION PROGRAM...
set -uo pipefail
version=$1
shift
status=0
fail() {
  echo "FAIL: $*" >&2
  status=1
}

errors_file=$(mktemp)
trap 'rm -f "$errors_file"' EXIT

# "vk-layout 0.2.0", then the commit when the sources were a git checkout.
pattern="^vk-layout ${version//./\\.}( \\(commit [^ )]+\\))?\$"
first_line=
for program in "$@"; do
  name=$(basename "$program")
  for option in --version -v; do
    output=$(env -u DISPLAY -u WAYLAND_DISPLAY "$program" "$option" 2>"$errors_file")
    code=$?
    errors=$(cat "$errors_file")
    [[ $code == 0 ]] || fail "$name $option exits $code"
    [[ -z "$errors" ]] || fail "$name $option writes to standard error: $errors"
    [[ $(printf '%s\n' "$output" | wc -l) == 1 ]] || fail "$name $option prints more than one line: $output"
    if [[ ! "$output" =~ $pattern ]]; then
      fail "$name $option prints \"$output\", not the version $version"
    fi
    if [[ -z "$first_line" ]]; then
      first_line=$output
    elif [[ "$output" != "$first_line" ]]; then
      fail "$name $option prints \"$output\", $(basename "$1") \"$first_line\""
    fi
  done
  help=$(env -u DISPLAY -u WAYLAND_DISPLAY "$program" --help 2>&1)
  [[ $? == 0 ]] || fail "$name --help fails"
  grep -q -- '--version' <<<"$help" || fail "$name --help does not list --version"
done
[[ $status == 0 ]] && echo "every program prints: $first_line"
exit $status
