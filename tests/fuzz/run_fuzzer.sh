#!/bin/sh
# Runs one fuzzer for a short, bounded time over its seed corpus. Inputs it finds go to
# a scratch folder, so the corpus in the repository stays as committed; a crash input
# is written to the working directory.
set -eu
if [ "$#" -ne 2 ]; then
    echo "usage: $0 FUZZER CORPUS" >&2
    exit 2
fi
fuzzer=$1
corpus=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
status=0
"$fuzzer" -max_total_time=15 -timeout=10 -rss_limit_mb=2048 "$scratch" "$corpus" || status=$?
exit "$status"
