#!/usr/bin/env bash
# The tests of the program's logic must run without the widget library: each binary
# given here may load QtCore (and QtGui for colours, QtNetwork, QtSerialPort) but not
# QtWidgets.
set -euo pipefail
status=0
for binary in "$@"; do
  if ldd "$binary" | grep -q 'libQt6Widgets'; then
    echo "$(basename "$binary") loads QtWidgets" >&2
    status=1
  fi
done
exit $status
