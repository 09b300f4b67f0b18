#!/usr/bin/env bash
# Every include of the project's own headers names the folder it reaches into, so the
# layer is visible where the include is written.
set -euo pipefail
cd "$1"
bare=$(grep -rnE '^\s*#\s*include\s+"[^"/]+\.h"' src tests tools benchmarks || true)
if [[ -n "$bare" ]]; then
  echo "includes without their folder:" >&2
  echo "$bare" >&2
  exit 1
fi
