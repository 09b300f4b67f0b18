#!/usr/bin/env bash
# The Wireshark dissector against a real conversation: tshark captures in the
# computer's network namespace while vk-layout-cli discovers a simulated pair and
# writes and verifies a small layout on it. Decoded with the dissector, the capture
# must hold the link messages that the simulator logged, unit by unit, in the same
# order and with their names, the discovery with each unit's MAC address and link
# port, and no malformed packet or checksum error; a datagram with a wrong checksum
# sent afterwards must be the one error found. The tool's own capture (--capture) must
# decode to the same link messages, with no error at all.
#   netns_dissector_test.sh VK_LAYOUT_CLI VK_UNIT_SIM DISSECTOR_LUA
# Exits 77 (skipped) with the reason when root, namespaces or tshark are missing.
set -uo pipefail

skip() {
    echo "SKIPPED: $*"
    exit 77
}
(($# == 3)) || {
    echo "usage: $0 VK_LAYOUT_CLI VK_UNIT_SIM DISSECTOR_LUA" >&2
    exit 2
}
cli=$(realpath -e "$1") || exit 2
simulator=$(realpath -e "$2") || exit 2
dissector=$(realpath -e "$3") || exit 2
here=$(dirname "$(realpath -e "$0")")
((EUID == 0)) || skip "network namespaces need root"
command -v ip >/dev/null || skip "ip is missing"
command -v tshark >/dev/null || skip "tshark is missing (scripts/setup installs it)"
command -v python3 >/dev/null || skip "python3 is missing"

# An installed copy is loaded as well, and two copies cannot both register; when it is
# this very file, it is the one tested.
load=(-X "lua_script:$dissector")
while IFS= read -r folder; do
    installed=$folder/vk-layout.lua
    [[ -f "$installed" ]] || continue
    cmp -s "$installed" "$dissector" || skip "$installed differs from $dissector; Wireshark would load both"
    load=()
done < <(tshark -G folders 2>/dev/null | awk -F'\t' '/Lua Plugins/ { print $2 }')

# shellcheck source=scripts/lib/netns.sh
source "$here/../../scripts/lib/netns.sh"

work=$(mktemp -d /tmp/vk-netns-dissector.XXXXXX)
chmod 755 "$work"
sim_pid=""
capture_pid=""
failures=0

stop() {
    local pid=$1
    [[ -n "$pid" ]] || return 0
    kill -INT "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}

cleanup() {
    stop "$capture_pid"
    stop "$sim_pid"
    netns_remove
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

started=$SECONDS
netns_create vkd || skip "network namespaces cannot be created here"
interface=$(ip -n "$netns_computer" -o link show type veth | awk -F': ' '{ sub(/@.*/, "", $2); print $2; exit }')
[[ -n "$interface" ]] || fail "no veth interface in $netns_computer"

ip netns exec "$netns_units" "$simulator" --bind "$netns_master" --slave-bind "$netns_slave" \
    --unit-name Stage </dev/null >"$work/sim.log" 2>&1 &
sim_pid=$!

ip netns exec "$netns_computer" tshark -i "$interface" -f udp -w "$work/capture.pcapng" -q \
    2>"$work/tshark.err" &
capture_pid=$!
for _ in $(seq 100); do
    grep -q "^Capturing on" "$work/tshark.err" && break
    kill -0 "$capture_pid" 2>/dev/null || break
    sleep 0.1
done
grep -q "^Capturing on" "$work/tshark.err" || {
    fail "tshark did not start capturing: $(cat "$work/tshark.err")"
    exit 1
}

tab=$'\t'
{
    echo "[Stem]"
    echo "Dialogue Stem${tab}Dx${tab}Stem 1${tab}Stem 2${tab}2${tab}L,C,R,Ls,Rs,LFE${tab}5.1${tab}6${tab}1${tab}${tab}${tab}O/P#1${tab}"
    echo "Music Stem${tab}Mx${tab}Stem 2${tab}Stem 1${tab}1${tab}L,R${tab}Stereo${tab}2${tab}7${tab}S.Safe${tab}${tab}O/P#1${tab}"
    echo "[O/P2]"
    echo "false"
} >"$work/layout.zrt"
ip netns exec "$netns_computer" timeout 60 "$cli" write "$work/layout.zrt" \
    --master "$netns_master" --slave "$netns_slave" --verify --capture "$work/own.pcapng" \
    >"$work/write.out" 2>&1
status=$?
((status == 0)) || fail "write --verify exited $status: $(cat "$work/write.out")"

# A link datagram whose checksum is one too high (C0 4A sums to 0A), to a port where no
# one listens: the dissector must find it by its content and say the checksum is wrong.
ip netns exec "$netns_units" bash -c 'printf "V2\xc0\x4a\x0b" >/dev/udp/10.231.0.1/9'
sleep 0.5
stop "$capture_pid"
capture_pid=""
stop "$sim_pid"
sim_pid=""

# decode CAPTURE PREFIX: the link messages, the management datagrams and the frames with
# an error, each in a table of fields.
decode() {
    local capture=$1 prefix=$2
    local read=(tshark -r "$capture" -o ip.check_checksum:TRUE "${load[@]}")
    "${read[@]}" -Y 'vklink && udp.dstport != 9' -T fields -e ip.src -e ip.dst -e vklink.prefix \
        -e vklink.name -e vklink.line -e vklink.checksum.status >"$prefix-link.txt" \
        2>>"$work/decode.err"
    "${read[@]}" -Y vkmgmt -T fields -e ip.src -e vkmgmt.keyword -e vkmgmt.mac_text \
        -e vkmgmt.role_text -e vkmgmt.link_port >"$prefix-management.txt" 2>>"$work/decode.err"
    "${read[@]}" -Y '_ws.malformed || _ws.expert.severity >= "Error"' -T fields -e frame.number \
        -e udp.dstport -e vklink.checksum.bad >"$prefix-errors.txt" 2>>"$work/decode.err"
}
decode "$work/capture.pcapng" "$work/wire"
[[ -s "$work/own.pcapng" ]] || fail "the tool wrote no capture"
decode "$work/own.pcapng" "$work/own"
grep -v "^Running as user" "$work/decode.err" | grep -i "lua\|error" &&
    fail "tshark reported: $(cat "$work/decode.err")"

python3 "$here/dissector_compare.py" "$work/sim.log" "$work/wire-link.txt" \
    "$work/wire-management.txt" >"$work/compare.out"
status=$?
echo "tshark's capture: $(cat "$work/compare.out")"
((status == 0)) || fail "the capture and the simulator's log differ"

# The tool's capture holds what its traffic monitor shows: the discovery it sent, not
# the replies, which the monitor does not list.
python3 "$here/dissector_compare.py" --requests-only "$work/sim.log" "$work/own-link.txt" \
    "$work/own-management.txt" >"$work/own-compare.out"
status=$?
echo "the tool's capture: $(cat "$work/own-compare.out")"
((status == 0)) || fail "the tool's capture and the simulator's log differ"
[[ -s "$work/own-errors.txt" ]] && fail "errors in the tool's capture: $(cat "$work/own-errors.txt")"

# The one datagram with the wrong checksum, and nothing else.
mapfile -t errors <"$work/wire-errors.txt"
if ((${#errors[@]} != 1)); then
    fail "expected one frame with an error, found ${#errors[@]}: ${errors[*]}"
elif [[ "${errors[0]}" != *"${tab}9${tab}"* ]]; then
    fail "the frame with an error is not the one with the wrong checksum: ${errors[0]}"
fi

grep -qx 'protocol violations: 0' "$work/sim.log" || fail "protocol violations: $(grep -i violation "$work/sim.log")"
echo "took $((SECONDS - started)) s"
((failures == 0)) || exit 1
echo "PASSED"
