# shellcheck shell=bash
# Sourced, not run, after process.sh: an X server of the script's own, with no window
# manager.
#
#   xvfb_start NETNS SCREEN LOG   starts Xvfb inside network namespace NETNS on the
#                                 first free display from :90 to :199, a screen of
#                                 SCREEN (WIDTHxHEIGHT) at 24 bits, its output in LOG;
#                                 exports DISPLAY and sets $xvfb_pid, or fails when no
#                                 display number is free
#
# X clients outside the namespace reach the server by its socket file.

xvfb_pid=

xvfb_start() {
  # Names of their own: the sourcing script's globals may be read-only.
  local xvfb_netns=$1 xvfb_screen=$2 xvfb_log=$3 number tries
  for ((number = 90; number < 200; number++)); do
    [[ -e /tmp/.X$number-lock || -e /tmp/.X11-unix/X$number ]] && continue
    ip netns exec "$xvfb_netns" Xvfb ":$number" -screen 0 "${xvfb_screen}x24" -nolisten tcp \
      >"$xvfb_log" 2>&1 &
    xvfb_pid=$!
    for ((tries = 0; tries < 50; tries++)); do
      running "$xvfb_pid" || break
      if DISPLAY=:$number xdotool getdisplaygeometry >/dev/null 2>&1; then
        export DISPLAY=:$number
        return 0
      fi
      sleep 0.1
    done
    # Another server took the number first.
    stop "$xvfb_pid"
    xvfb_pid=
  done
  return 1
}
