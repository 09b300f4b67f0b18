# shellcheck shell=bash
# Sourced, not run: how often a process's threads wake up, counted as their voluntary
# context switches.
#
#   switches_observe PID   adds to $switches_total what each thread of PID switched
#                          since it was last looked at
#
# Qt's pooled threads come and go within a minute, taking their counts with them:
# looked at every few seconds, each is counted but for its last moments.

switches_total=0
declare -A _switches_by_thread=()

switches_observe() {
  local file tid key value count last
  for file in "/proc/$1"/task/*/status; do
    count=0
    while read -r key value _; do
      case $key in
        # A wake-up ends in a voluntary switch, when the thread waits again; the
        # involuntary ones count the machine's load, not the program's timers.
        voluntary_ctxt_switches:) count=$((count + value)) ;;
      esac
    done 2>/dev/null <"$file" || continue
    # Gone between the listing and the reading.
    ((count > 0)) || continue
    tid=${file%/status}
    tid=${tid##*/}
    last=${_switches_by_thread[$tid]:-0}
    # A lower count is a new thread under a reused ID.
    ((count >= last)) || last=0
    switches_total=$((switches_total + count - last))
    _switches_by_thread[$tid]=$count
  done
}
