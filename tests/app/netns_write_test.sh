#!/usr/bin/env bash
# Writes a layout to a simulated master/slave pair through the program's own windows:
# the program as built runs on a private Xvfb display inside a network namespace that
# this test creates (its "Discover" broadcast to 255.255.255.255 stays inside), the
# simulated units in a second one joined to it by a veth pair. The test loads a layout
# file with "Load", opens view > Comm Port, presses "Discover", waits for both units'
# indicators to turn green, presses "Write" and waits for the end of the write in the
# simulator's log. It then quits with Ctrl+Q, stops the simulator and expects no
# protocol violation and the loaded stems in the layout each unit holds.
#   netns_write_test.sh VK_LAYOUT VK_UNIT_SIM
# Exits 77 (skipped) with the reason when root, namespaces or the X tools are missing.
#
# The program's windows are found by their titles. Its controls are found on
# screenshots, not at fixed places, so that a control that grows or moves is still
# found: push buttons by the style's frame (see `buttons`), the unit indicators by
# their green. Each step then waits for what the control does (a dialog, a window
# title, a datagram in the simulator's log) and fails with a screenshot when it does
# not happen. Menus are worked with the keyboard.
set -uo pipefail

skip() {
    echo "SKIPPED: $*"
    exit 77
}
(($# == 2)) || {
    echo "usage: $0 VK_LAYOUT VK_UNIT_SIM" >&2
    exit 2
}
program=$(realpath -e "$1") || exit 2
simulator=$(realpath -e "$2") || exit 2

((EUID == 0)) || skip "network namespaces need root"
for tool in ip Xvfb xdotool import convert; do
    command -v "$tool" >/dev/null || skip "$tool is missing"
done

tag=$$
computer_ns=vkw-pc-$tag
units_ns=vkw-un-$tag
computer_if=vkw${tag}p
units_if=vkw${tag}u
master=10.243.0.2
slave=10.243.0.3
work=$(mktemp -d /tmp/vk-netns-write.XXXXXX)
namespaces=()
xvfb_pid=""
app_pid=""
sim_pid=""
keep_work=0
started=$SECONDS

stop_pid() {
    local pid=$1
    [[ -n "$pid" ]] || return 0
    kill "$pid" 2>/dev/null
    for _ in $(seq 30); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}

cleanup() {
    stop_pid "$app_pid"
    stop_pid "$sim_pid"
    stop_pid "$xvfb_pid"
    for ns in "${namespaces[@]}"; do
        ip netns del "$ns" 2>/dev/null
    done
    if ((keep_work)); then
        echo "work folder kept: $work"
    else
        rm -rf "$work"
    fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

fail() {
    echo "FAILED: $*"
    keep_work=1
    if [[ -s "$work/units.log" ]]; then
        echo "--- the simulator's log, last lines"
        tail -n 25 "$work/units.log" | cut -c 1-200
    fi
    if [[ -s "$work/program.log" ]]; then
        echo "--- the program's output"
        tail -n 25 "$work/program.log"
    fi
    if [[ -n "${DISPLAY:-}" ]] && import -window root "png:$work/failure.png" 2>/dev/null; then
        echo "screenshot of the display: $work/failure.png"
    fi
    exit 1
}

# wait_for SECONDS COMMAND...: runs the command every 0.2 s until it succeeds.
wait_for() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.2
    done
}

# window NAME_REGEX: the id of the visible window so named, waiting up to 15 s.
window() {
    timeout 15 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n 1
}

# shot WINDOW NAME: a screenshot of one window, saved in the work folder; prints its path.
shot() {
    import -window "$1" "png:$work/$2.png" 2>/dev/null && echo "$work/$2.png"
}

# buttons PNG [HEIGHT]: the push buttons in (the top HEIGHT rows of) a window's picture,
# one "left right top bottom" a line, top to bottom, left to right. A push button is the
# style's frame: sides of #ABABAB with light pixels inside and beside them on 6 to 40
# rows in a row, closed above and below by a line of frame grey. (Only the red channel
# is read; the frame and the light pixels are grey.)
buttons() {
    convert "$1" ${2:+-crop "x$2+0+0"} +repage -channel R -separate -depth 8 -compress none \
        pgm:- 2>/dev/null |
        awk '
        NR == 1 || NR == 3 { next }
        NR == 2 { width = $1; height = $2; next }
        { for (f = 1; f <= NF; f++) px[n++] = $f }
        function at(x, y) { return px[y * width + x] }
        # A frame line from x1 to x2 on one of the 4 rows beyond y (step -1 up, 1 down).
        function closed(x1, x2, y, step,   k, row, x, grey) {
            for (k = 1; k <= 4; k++) {
                row = y + step * k
                if (row < 0 || row >= height) return 0
                grey = 0
                for (x = x1 + 4; x <= x2 - 4; x++)
                    if (at(x, row) >= 150 && at(x, row) <= 200) grey++
                if (grey >= 0.9 * (x2 - x1 - 7)) return 1
            }
            return 0
        }
        function finish(key, last,   side, rows) {
            rows = last - top[key] + 1
            split(key, side, " ")
            if (rows >= 6 && rows <= 40 && closed(side[1], side[2], top[key], -1) &&
                closed(side[1], side[2], last, 1))
                print key, top[key], last
        }
        END {
            for (y = 0; y < height; y++) {
                lefts = rights = 0
                split("", seen)
                for (x = 1; x < width - 1; x++) {
                    if (at(x, y) != 171) continue
                    if (at(x + 1, y) >= 240 && at(x - 1, y) >= 192) left[++lefts] = x
                    if (at(x - 1, y) >= 240 && at(x + 1, y) >= 192) right[++rights] = x
                }
                # Every pairing of a left and a right side; only a real frame lasts.
                for (l = 1; l <= lefts; l++)
                    for (r = 1; r <= rights; r++)
                        if (right[r] > left[l] + 8) {
                            key = left[l] " " right[r]
                            seen[key] = 1
                            if (!(key in top)) top[key] = y
                        }
                for (key in top)
                    if (!(key in seen)) {
                        finish(key, y - 1)
                        delete top[key]
                    }
            }
            for (key in top) finish(key, height - 1)
        }' |
        # Of frames sharing a side on the same rows, the narrowest.
        sort -n -k3,3 -k1,1 -k2,2 | awk '!(($1, $3) in seen) { seen[$1, $3]; print }' |
        sort -n -k3,3 -k2,2 -k1,1r | awk '!(($2, $3) in seen) { seen[$2, $3]; print }' |
        sort -n -k3,3 -k1,1
}

# top_row: of the buttons on standard input, those beside the topmost one, left to right.
top_row() {
    sort -n -k3,3 | awk 'NR == 1 { bottom = $4 } $3 <= bottom' | sort -n -k1,1
}

# click_button WINDOW "LEFT RIGHT TOP BOTTOM": a click in the middle of a button.
click_button() {
    local left right top bottom
    read -r left right top bottom <<<"$2"
    xdotool mousemove --window "$1" $(((left + right) / 2)) $(((top + bottom) / 2)) click 1
}

# green_lights PNG: how many round indicators are lit (pure green blobs of 100+ pixels).
green_lights() {
    convert "$1" -fill black +opaque '#00FF00' -fill white -opaque '#00FF00' \
        -define connected-components:verbose=true -connected-components 8 null: 2>/dev/null |
        awk '/srgb\(255,255,255\)|white/ && $(NF - 1) >= 100 { lit++ } END { print lit + 0 }'
}

# --- The network: the computer's namespace and the units' one, joined by a veth pair.
ip netns add "$computer_ns" 2>/dev/null || skip "cannot create network namespace $computer_ns"
namespaces+=("$computer_ns")
ip netns add "$units_ns" 2>/dev/null || skip "cannot create network namespace $units_ns"
namespaces+=("$units_ns")
ip link add "$computer_if" type veth peer name "$units_if" 2>/dev/null ||
    skip "cannot create a veth pair"
ip link set "$computer_if" netns "$computer_ns" &&
    ip link set "$units_if" netns "$units_ns" &&
    ip -n "$computer_ns" addr add 10.243.0.1/24 dev "$computer_if" &&
    ip -n "$units_ns" addr add "$master/24" dev "$units_if" &&
    ip -n "$units_ns" addr add "$slave/24" dev "$units_if" &&
    ip -n "$computer_ns" link set lo up &&
    ip -n "$units_ns" link set lo up &&
    ip -n "$computer_ns" link set "$computer_if" up &&
    ip -n "$units_ns" link set "$units_if" up &&
    # A broadcast to 255.255.255.255 needs a default route to leave by.
    ip -n "$computer_ns" route add default dev "$computer_if" &&
    ip -n "$units_ns" route add default dev "$units_if" ||
    fail "could not set up the veth pair"

# --- The simulated master and slave.
ip netns exec "$units_ns" "$simulator" --bind "$master" --slave-bind "$slave" \
    --unit-name Stage </dev/null >"$work/units.log" 2>&1 &
sim_pid=$!
wait_for 10 grep -qs '^running;' "$work/units.log" || fail "the simulator did not start"

# --- A private X display; its socket in /tmp/.X11-unix is reachable from the namespace.
Xvfb -displayfd 3 -screen 0 1600x1100x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
wait_for 10 test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n 1 "$work/display")"

# --- The layout: three stems, each with its own slots, one safe and one print master.
layout="$work/three stems.zrt"
tab=$'\t'
{
    echo "[Stem]"
    echo "Dialogue Stem${tab}Dx${tab}Stem 1${tab}Stem 2${tab}2${tab}L,C,R,Ls,Rs,LFE${tab}5.1${tab}6${tab}1${tab}${tab}${tab}O/P#1${tab}"
    echo "Music Stem${tab}Mx${tab}Stem 2${tab}Stem 1${tab}1${tab}L,R${tab}Stereo${tab}2${tab}7${tab}S.Safe${tab}${tab}O/P#1${tab}"
    echo "Effects Stem${tab}Fx${tab}Stem 3${tab}Stem 3${tab}1${tab}L,R${tab}Stereo${tab}2${tab}9${tab}${tab}PM${tab}O/P#1${tab}"
    echo "[O/P2]"
    echo "false"
} >"$layout"
# What each unit must hold afterwards, as the simulator prints it.
expected=(
    '  row 1 "Dx": tracks 1,2,3,4,5,6 (L,C,R,Ls,Rs,LFE)'
    '  row 2 "Mx": tracks 7,8 (L,R), safe'
    '  row 3 "Fx": tracks 9,10 (L,R), print master'
    '  unit #1 slots: 1->row 1, 2->row 2, 3->row 3'
    '  unit #2 slots: 1->row 2, 2->row 1, 3->row 3'
)

# --- The program, in the computer's namespace, with an empty home folder.
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
ip netns exec "$computer_ns" env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_CACHE_HOME \
    -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS -u SESSION_MANAGER \
    HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" DISPLAY="$DISPLAY" QT_QPA_PLATFORM=xcb \
    "$program" </dev/null >"$work/program.log" 2>&1 &
app_pid=$!

# The first start shows "config file missing"; the main window comes after it.
message=$(timeout 30 xdotool search --sync --onlyvisible --pid "$app_pid" 2>/dev/null | head -n 1)
[[ -n "$message" ]] || fail "no window appeared"
xdotool windowfocus --sync "$message" key Return
main=$(window '^VAZero-Ruv/Ovi$')
[[ -n "$main" ]] || fail "the main window did not appear"

# The row of push buttons along the top of the main window: All, Selected (Clear),
# Load, Save (Disk), view comms, Test (Communcations Test), Write, Verify, Abort
# (VK-1/2/3).
top_buttons() {
    local picture
    picture=$(shot "$main" main) || return 1
    buttons "$picture" 120 | top_row >"$work/main-buttons"
    (($(wc -l <"$work/main-buttons") == 9))
}
wait_for 10 top_buttons ||
    fail "expected 9 push buttons along the top of the main window, found:" \
        "$(tr '\n' ';' <"$work/main-buttons")"
load_button=$(sed -n 3p "$work/main-buttons")
write_button=$(sed -n 7p "$work/main-buttons")

# "Load", then the full path into the file dialog's name box.
click_button "$main" "$load_button"
dialog=$(window '^Select a Format file$')
[[ -n "$dialog" ]] || fail "\"Load\" opened no file dialog"
xdotool windowfocus --sync "$dialog"
sleep 0.3
xdotool key ctrl+a
xdotool type --delay 5 "$layout"
xdotool key Return
# A loaded file names the main window.
loaded() { [[ "$(xdotool getwindowname "$main")" == "ZUVudo  $(basename "$layout")" ]]; }
wait_for 10 loaded ||
    fail "the layout was not loaded (window title: $(xdotool getwindowname "$main"))"
echo "ok: layout loaded"

# view > Comm Port: a click on the first menu (File) opens it, Right twice opens "view"
# with its first item, Comm Port, current.
comms=""
for _ in 1 2; do
    xdotool mousemove --window "$main" 12 8 click 1
    sleep 0.5
    xdotool key Right Right
    sleep 0.3
    xdotool key Return
    comms=$(timeout 5 xdotool search --sync --onlyvisible --name '^Communications$' 2>/dev/null |
        head -n 1)
    [[ -n "$comms" ]] && break
    xdotool key Escape Escape
done
[[ -n "$comms" ]] || fail "view > Comm Port opened no Communications window"
# It opens at 0,0 over the main window; below the main window it covers nothing.
main_bottom=$(($(xdotool getwindowgeometry "$main" | sed -n 's/.*Geometry: [0-9]*x//p') + 20))
xdotool windowmove "$comms" 0 "$main_bottom"
wait_for 5 bash -c "xdotool getwindowgeometry '$comms' | grep -q 'Position: 0,$main_bottom '" ||
    fail "the Communications window did not move"

# "Discover" is the right-most button of the top row on the ENet tab (beside the
# interface menu and "refresh").
comms_buttons() {
    local picture
    picture=$(shot "$comms" comms) || return 1
    buttons "$picture" 200 | top_row >"$work/comms-buttons"
    (($(wc -l <"$work/comms-buttons") >= 2))
}
wait_for 10 comms_buttons ||
    fail "no row of buttons in the Communications window: $(tr '\n' ';' <"$work/comms-buttons")"
click_button "$comms" "$(tail -n 1 "$work/comms-buttons")"
wait_for 10 grep -q "^\[M $master\] out .* discovery reply" "$work/units.log" ||
    fail "the master heard no discovery"
wait_for 10 grep -q "^\[S $slave\] out .* discovery reply" "$work/units.log" ||
    fail "the slave heard no discovery"
# Both units are selected: the Master and Slave indicators turn green.
both_lit() {
    local picture
    picture=$(shot "$comms" comms) || return 1
    (($(green_lights "$picture") == 2))
}
wait_for 10 both_lit || fail "the master and slave indicators did not both turn green"
echo "ok: master and slave discovered and selected"

# "Write"; a write ends with C0 46 to each unit.
click_button "$main" "$write_button"
write_ended() {
    grep -Eq "^\[M $master\] in +[0-9.:]+ link 56 32 C0 46( |$)" "$work/units.log" &&
        grep -Eq "^\[S $slave\] in +[0-9.:]+ link 56 32 C0 46( |$)" "$work/units.log"
}
wait_for 60 write_ended || fail "the write did not end (no C0 46 to both units in 60 s)"
echo "ok: the write ended at both units, $((SECONDS - started)) s into the test"
# The last acknowledgements reach the program before it quits.
sleep 1

# Ctrl+Q on the main window.
program_ended() { ! kill -0 "$app_pid" 2>/dev/null; }
xdotool windowfocus --sync "$main"
sleep 0.3
xdotool key ctrl+q
# One Ctrl+Q ends the program, whatever windows are open.
wait_for 10 program_ended || fail "the program did not end after Ctrl+Q"
wait "$app_pid"
app_status=$?
app_pid=""
((app_status == 0)) || fail "the program ended with status $app_status"

# The simulator prints the layout each unit holds and its violation count at its end.
kill -TERM "$sim_pid"
wait "$sim_pid"
sim_status=$?
sim_pid=""
failures=0
check() {
    if "${@:2}"; then
        echo "ok: $1"
    else
        echo "FAILED: $1"
        failures=$((failures + 1))
    fi
}
check "the simulator ended with status 0 (it was $sim_status)" test "$sim_status" -eq 0
check "no protocol violation" grep -qx 'protocol violations: 0' "$work/units.log"
# unit_layout LABEL NAME: the lines the simulator printed for one unit's layout.
unit_layout() {
    awk -v head="layout held by [$1] \"$2\":" '
        $0 == head { inside = 1; next }
        /^layout held by |^protocol violations:/ { inside = 0 }
        inside' "$work/units.log"
}
unit_layout "M $master" Stage >"$work/master.layout"
unit_layout "S $slave" Stage-S >"$work/slave.layout"
for unit in master slave; do
    for line in "${expected[@]}"; do
        check "the $unit holds \"${line#  }\"" grep -qxF -- "$line" "$work/$unit.layout"
    done
done
echo "--- the layouts held at the end"
sed -n '/^layout held by /,$p' "$work/units.log"
echo "elapsed: $((SECONDS - started)) s"
((failures == 0)) || fail "$failures check(s) failed"
echo "PASSED"
