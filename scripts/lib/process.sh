# shellcheck shell=bash
# Sourced, not run: the processes a script starts, and the time it keeps.
#
#   running PID           true while PID runs; a child that has ended stays a zombie
#                         until it is waited for, and does not count
#   stop PID [SIGNAL]     ends one process the script started (TERM by default, KILL
#                         after five seconds), and reaps it
#   now_ms                the time of day in milliseconds
#   sleep_until MS        sleeps until now_ms reaches MS

running() {
  local stat
  [[ -n "$1" ]] && read -r stat 2>/dev/null <"/proc/$1/stat" || return 1
  stat=${stat##*") "}
  [[ "${stat%% *}" != Z ]]
}

stop() {
  local pid=$1 signal=${2:-TERM} tries
  running "$pid" || return 0
  kill "-$signal" "$pid" 2>/dev/null || true
  for ((tries = 0; tries < 50; tries++)); do
    running "$pid" || break
    sleep 0.1
  done
  if running "$pid"; then
    kill -KILL "$pid" 2>/dev/null || true
  fi
  wait "$pid" 2>/dev/null || true
}

now_ms() {
  local micro=${EPOCHREALTIME//[.,]/}
  echo $((micro / 1000))
}

sleep_until() {
  local left=$(($1 - $(now_ms)))
  if ((left > 0)); then
    sleep "$((left / 1000)).$(printf '%03d' $((left % 1000)))"
  fi
}
