#!/usr/bin/env bash
# The simulator as a user runs it: a bad option ends it with status 2, and a running
# simulator on loopback logs what it hears and prints its layout and the number of
# protocol violations when terminated, ending with status 3 when there were any.
set -euo pipefail

sim=$1
work=$(mktemp -d)
sim_pid=""
cleanup() {
    [[ -n "$sim_pid" ]] && kill "$sim_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "unitsim cli: $*" >&2
    exit 1
}

status=0
"$sim" --role X >"$work/out" 2>"$work/err" || status=$?
[[ $status -eq 2 ]] || fail "bad --role gave status $status"
[[ $(wc -l <"$work/err") -eq 1 ]] || fail "the error is not one line: $(cat "$work/err")"

"$sim" --help >"$work/help"
grep -q '127\.0\.0\.2' "$work/help" && grep -q -- '--bind 0\.0\.0\.0' "$work/help" ||
    fail "--help does not say how to run beside the program and alone"

port=$((20000 + RANDOM % 20000))
# Starts the simulator with the arguments given, in the background, logging to $work/log.
start_sim() {
    "$sim" --discovery-port "$port" --reply-port $((port + 1)) --link-port $((port + 2)) \
        "$@" </dev/null >"$work/log" 2>&1 &
    sim_pid=$!
    for _ in $(seq 50); do
        grep -q '^running' "$work/log" && break
        sleep 0.1
    done
    grep -q '^running' "$work/log" || fail "did not start: $(cat "$work/log")"
}
await_log() {
    for _ in $(seq 50); do
        grep -q "$1" "$work/log" && return
        sleep 0.1
    done
    fail "never logged $1: $(cat "$work/log")"
}
# Ends the simulator with SIGTERM; its exit status is in $status.
stop_sim() {
    kill -TERM "$sim_pid"
    status=0
    wait "$sim_pid" || status=$?
    sim_pid=""
}

start_sim --bind 127.0.0.2
printf '@ZRdev' >"/dev/udp/127.0.0.2/$port"
await_log 'discovery reply .*"\*ZRdev,'
stop_sim
[[ $status -eq 0 ]] || fail "SIGTERM gave status $status"
grep -q '^layout held by' "$work/log" || fail "no layout summary at exit"
grep -q '^protocol violations: 0$' "$work/log" || fail "no count of violations at exit"

# On its default address, and told something no computer sends.
start_sim
printf '@ZRdev!' >"/dev/udp/127.0.0.2/$port"
await_log 'VIOLATION: discovery request with 1 more bytes'
stop_sim
[[ $status -eq 3 ]] || fail "a run with a violation gave status $status"
grep -q '^protocol violations: 1$' "$work/log" || fail "violation not counted: $(cat "$work/log")"
echo "unitsim cli: bad option refused, discovery answered, layout and violations printed at exit"
