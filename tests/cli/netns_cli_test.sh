#!/usr/bin/env bash
# vk-layout-cli against a simulated master/slave pair on a private network: the tool
# runs in a network namespace that this test creates (its discovery broadcast to
# 255.255.255.255 stays inside), the simulated units in a second one joined to it by a
# veth pair. It discovers, writes a layout file and verifies it, reads a unit whose
# track name was changed back into a file, and renames a unit and changes its role,
# each confirmed by the discovery that follows.
#   netns_cli_test.sh VK_LAYOUT_CLI VK_UNIT_SIM
# Exits 77 (skipped) with the reason when root or namespaces are missing.
set -uo pipefail

skip() {
    echo "SKIPPED: $*"
    exit 77
}
(($# == 2)) || {
    echo "usage: $0 VK_LAYOUT_CLI VK_UNIT_SIM" >&2
    exit 2
}
cli=$(realpath -e "$1") || exit 2
simulator=$(realpath -e "$2") || exit 2
((EUID == 0)) || skip "network namespaces need root"
command -v ip >/dev/null || skip "ip is missing"

# shellcheck source=scripts/lib/netns.sh
source "$(dirname "$0")/../../scripts/lib/netns.sh"

work=$(mktemp -d /tmp/vk-netns-cli.XXXXXX)
sim_pid=""
failures=0

cleanup() {
    exec 3>&- 2>/dev/null
    if [[ -n "$sim_pid" ]]; then
        kill "$sim_pid" 2>/dev/null
        wait "$sim_pid" 2>/dev/null
    fi
    netns_remove
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

netns_create vkc || skip "network namespaces cannot be created here"

# The simulator reads console commands from a pipe the test holds open.
mkfifo "$work/console"
ip netns exec "$netns_units" "$simulator" --bind "$netns_master" --slave-bind "$netns_slave" \
    --unit-name Stage <"$work/console" >"$work/sim.log" 2>&1 &
sim_pid=$!
exec 3>"$work/console"
sleep 1

in_computer() {
    ip netns exec "$netns_computer" "$cli" "$@"
}

# 1. Discover: both units, as JSON lines.
in_computer discover --json --wait 1 >"$work/discover.json"
status=$?
((status == 0)) || fail "discover exited $status"
grep -q '"role":"master"' "$work/discover.json" || fail "no master in: $(cat "$work/discover.json")"
grep -q "\"ip\":\"$netns_slave\"" "$work/discover.json" || fail "no slave in: $(cat "$work/discover.json")"

# 2. Write and verify on the pair the layout that netns_write_test.sh writes through the
#    windows; each unit must then hold what it holds there.
tab=$'\t'
{
    echo "[Stem]"
    echo "Dialogue Stem${tab}Dx${tab}Stem 1${tab}Stem 2${tab}2${tab}L,C,R,Ls,Rs,LFE${tab}5.1${tab}6${tab}1${tab}${tab}${tab}O/P#1${tab}"
    echo "Music Stem${tab}Mx${tab}Stem 2${tab}Stem 1${tab}1${tab}L,R${tab}Stereo${tab}2${tab}7${tab}S.Safe${tab}${tab}O/P#1${tab}"
    echo "Effects Stem${tab}Fx${tab}Stem 3${tab}Stem 3${tab}1${tab}L,R${tab}Stereo${tab}2${tab}9${tab}${tab}PM${tab}O/P#1${tab}"
    echo "[O/P2]"
    echo "false"
} >"$work/layout.zrt"
expected=(
    '  row 1 "Dx": tracks 1,2,3,4,5,6 (L,C,R,Ls,Rs,LFE)'
    '  row 2 "Mx": tracks 7,8 (L,R), safe'
    '  row 3 "Fx": tracks 9,10 (L,R), print master'
    '  unit #1 slots: 1->row 1, 2->row 2, 3->row 3'
    '  unit #2 slots: 1->row 2, 2->row 1, 3->row 3'
    '  configuration block 2 address 24 = 0'
)
in_computer write "$work/layout.zrt" --master "$netns_master" --slave "$netns_slave" --verify \
    --log "$work/write.log" >"$work/write.out" 2>"$work/write.err"
status=$?
((status == 0)) || fail "write --verify exited $status: $(cat "$work/write.out" "$work/write.err")"
(($(grep -c "holds this layout" "$work/write.out") == 2)) || fail "no two verdicts in: $(cat "$work/write.out")"
grep -q '^Compared: .* are not read back\.$' "$work/write.out" || fail "the verdict does not say what it compared: $(cat "$work/write.out")"
# The log holds what went out and what came back, each line after its time, in order.
grep -qE '^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3}  C0 4A 0A ' "$work/write.log" ||
    fail "the log lacks the connection test: $(head -5 "$work/write.log")"
grep -q "UDP_rs422 Rx-S : " "$work/write.log" || fail "the log lacks the slave's answers"
cut -c1-23 "$work/write.log" | LC_ALL=C sort -c 2>/dev/null || fail "the log is not in time order"
echo layout >&3
sleep 0.5
unit_layout() {
    awk -v head="layout held by [$1] \"$2\":" '
        $0 == head && !seen { inside = 1; seen = 1; next }
        !/^  / { inside = 0 }
        inside' "$work/sim.log"
}
unit_layout "M $netns_master" Stage >"$work/master.layout"
unit_layout "S $netns_slave" Stage-S >"$work/slave.layout"
for unit in master slave; do
    diff <(printf '%s\n' "${expected[@]}") "$work/$unit.layout" >/dev/null ||
        fail "the $unit holds: $(cat "$work/$unit.layout")"
done

# 3. A unit that lost a track name: the read brings back what it holds.
echo "trackname 6 Lost" >&3
sleep 0.5
in_computer read "$work/read.zrt" --master "$netns_master" >"$work/read.out" 2>&1
status=$?
((status == 0)) || fail "read exited $status: $(cat "$work/read.out")"
grep -q $'Mx\t\t\t\tLost,R' "$work/read.zrt" || fail "the read file lacks the lost name: $(cat "$work/read.zrt")"

# 4. Rename the slave; the discovery that follows confirms it.
in_computer set --unit 00:50:C2:B4:A0:02 --name Booth >"$work/set.out" 2>&1
status=$?
((status == 0)) || fail "set exited $status: $(cat "$work/set.out")"
in_computer discover --wait 1 >"$work/discover2.out"
grep -q $'slave\tBooth' "$work/discover2.out" || fail "the slave was not renamed: $(cat "$work/discover2.out")"

# 5. Make the slave a master; the discovery that follows lists it as one.
in_computer set --unit 00:50:C2:B4:A0:02 --role master --json >"$work/role.out" 2>&1
status=$?
((status == 0)) || fail "set --role exited $status: $(cat "$work/role.out")"
grep -q '"confirmed":true' "$work/role.out" || fail "the role was not confirmed: $(cat "$work/role.out")"
in_computer discover --wait 1 >"$work/discover3.out"
(($(grep -c '^master' "$work/discover3.out") == 2)) || fail "not two masters: $(cat "$work/discover3.out")"

# 6. No unit on the network: discover says so by its exit status.
kill "$sim_pid"
wait "$sim_pid" 2>/dev/null
sim_pid=""
in_computer discover --wait 1 >/dev/null
status=$?
((status == 1)) || fail "discover without units exited $status"

# The simulator prints its count of protocol violations as it ends.
grep -qx 'protocol violations: 0' "$work/sim.log" || fail "protocol violations: $(grep violation "$work/sim.log")"

# 7. A unit that falls silent during the verify: the write ends with status 1, without a
#    question and without waiting for ever.
ip netns exec "$netns_units" "$simulator" --bind "$netns_master" --silent-after 30 </dev/null \
    >"$work/silent.log" 2>&1 &
sim_pid=$!
sleep 1
printf '[Stem]\nDialogue\tDx\tStem 1\t\t1\tL,R\tStereo\t2\t1\t\t\tO/P#1\n' >"$work/one.zrt"
timeout 60 ip netns exec "$netns_computer" "$cli" write "$work/one.zrt" --verify \
    >"$work/silent.out" 2>&1
status=$?
((status == 1)) || fail "a verify without answers exited $status: $(cat "$work/silent.out")"
grep -q "Communications error do you want to restart" "$work/silent.out" ||
    fail "the timeout was not reported: $(cat "$work/silent.out")"
((failures == 0)) || exit 1
echo "PASSED"
