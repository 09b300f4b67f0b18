#!/usr/bin/env bash
# The program's network side and simulated units in network namespaces that this test
# creates and always removes, joined by veth pairs, so that the real endpoints (a
# broadcast to 255.255.255.255 port 10004, replies to port 10008) stay inside them.
#   netns_test.sh production DRIVER SIMULATOR       one link: master and slave
#   netns_test.sh two-interfaces DRIVER SIMULATOR   two links, one unit on each
# Exits 77 (skipped) with the reason when namespaces cannot be made here.
set -uo pipefail
mode=$1
driver=$2
simulator=$3

skip() {
  echo "SKIPPED: $*"
  exit 77
}
((EUID == 0)) || skip "network namespaces need root"
command -v ip >/dev/null || skip "the ip command (iproute2) is missing"

tag=$$
namespaces=()
simulators=()
cleanup() {
  for pid in "${simulators[@]}"; do
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  for ns in "${namespaces[@]}"; do
    ip netns del "$ns" 2>/dev/null
  done
}
trap cleanup EXIT

add_namespace() {
  ip netns add "$1" 2>/dev/null || skip "cannot create network namespace $1"
  namespaces+=("$1")
  ip -n "$1" link set lo up
}

# link NS_A IF_A ADDRESS_A NS_B IF_B ADDRESS_B...: a veth pair between two namespaces.
link() {
  local ns_a=$1 if_a=$2 address_a=$3 ns_b=$4 if_b=$5
  shift 5
  ip link add "$if_a" type veth peer name "$if_b" || skip "cannot create a veth pair"
  ip link set "$if_a" netns "$ns_a"
  ip link set "$if_b" netns "$ns_b"
  ip -n "$ns_a" addr add "$address_a/24" dev "$if_a"
  for address in "$@"; do
    ip -n "$ns_b" addr add "$address/24" dev "$if_b"
  done
  ip -n "$ns_a" link set "$if_a" up
  ip -n "$ns_b" link set "$if_b" up
}

# start_units NS ARGS...: a simulator in a namespace; its log goes to our output.
start_units() {
  local ns=$1
  shift
  ip netns exec "$ns" "$simulator" "$@" </dev/null >"$work/units-$ns.log" 2>&1 &
  simulators+=($!)
}

failures=0
expect() {
  if grep -qxF -- "$2" "$1"; then
    echo "ok: $2"
  else
    echo "FAILED: expected the line \"$2\""
    failures=$((failures + 1))
  fi
}
expect_not() {
  if grep -qF -- "$2" "$1"; then
    echo "FAILED: did not expect \"$2\""
    failures=$((failures + 1))
  else
    echo "ok: no \"$2\""
  fi
}

work=$(mktemp -d)
trap 'cleanup; rm -rf "$work"' EXIT

computer=vkt-pc-$tag
case "$mode" in
production)
  units=vkt-un-$tag
  add_namespace "$computer"
  add_namespace "$units"
  link "$computer" vkt${tag}p 10.240.0.1 "$units" vkt${tag}u 10.240.0.2 10.240.0.3
  # A broadcast to 255.255.255.255 needs a default route to leave by.
  ip -n "$computer" route add default dev vkt${tag}p
  ip -n "$units" route add default dev vkt${tag}u
  start_units "$units" --bind 10.240.0.2 --slave-bind 10.240.0.3 --unit-name Stage
  sleep 0.5
  ip netns exec "$computer" "$driver" >"$work/found" 2>&1
  cat "$work/found"
  expect "$work/found" "master 10.240.0.2 Stage"
  expect "$work/found" "slave 10.240.0.3 Stage-S"
  expect "$work/found" "selected master yes"
  expect "$work/found" "selected slave yes"
  expect "$work/found" "test answered"
  expect "$work/found" "connect UDP1 connected to 10.240.0.1-10008"
  ;;
two-interfaces)
  wired=vkt-wa-$tag
  office=vkt-wb-$tag
  add_namespace "$computer"
  add_namespace "$wired"
  add_namespace "$office"
  link "$computer" vkt${tag}a 10.241.0.1 "$wired" vkt${tag}w 10.241.0.2
  link "$computer" vkt${tag}b 10.242.0.1 "$office" vkt${tag}o 10.242.0.2
  # The system's own choice is the first link; only a chosen interface reaches the second.
  ip -n "$computer" route add default dev vkt${tag}a
  ip -n "$wired" route add default dev vkt${tag}w
  ip -n "$office" route add default dev vkt${tag}o
  start_units "$wired" --bind 10.241.0.2 --unit-name First --mac 00:50:C2:00:00:0A
  start_units "$office" --bind 10.242.0.2 --unit-name Second --mac 00:50:C2:00:00:0B
  sleep 0.5
  ip netns exec "$computer" "$driver" >"$work/default" 2>&1
  echo "--- Default"
  cat "$work/default"
  expect "$work/default" "master 10.241.0.2 First"
  expect_not "$work/default" "10.242.0.2 Second"
  expect "$work/default" "test answered"
  ip netns exec "$computer" "$driver" --interface 10.242.0.1 >"$work/chosen" 2>&1
  echo "--- interface 10.242.0.1"
  cat "$work/chosen"
  expect "$work/chosen" "master 10.242.0.2 Second"
  expect_not "$work/chosen" "10.241.0.2 First"
  expect "$work/chosen" "selected master yes"
  expect "$work/chosen" "test answered"
  expect "$work/chosen" "connect UDP1 connected to 10.242.0.1-10008"
  ;;
routed-default)
  # The interface listed first (a VPN, a container bridge) is not the one the broadcast
  # leaves by: "Default" must show the address of the one the route goes through.
  bridge=vkt-br-$tag
  studio=vkt-st-$tag
  add_namespace "$computer"
  add_namespace "$bridge"
  add_namespace "$studio"
  link "$computer" vkt${tag}c 10.243.0.1 "$bridge" vkt${tag}x 10.243.0.2
  link "$computer" vkt${tag}d 10.244.0.1 "$studio" vkt${tag}s 10.244.0.2
  ip -n "$computer" route add default dev vkt${tag}d
  ip -n "$studio" route add default dev vkt${tag}s
  start_units "$studio" --bind 10.244.0.2 --unit-name Studio
  sleep 0.5
  ip netns exec "$computer" "$driver" >"$work/routed" 2>&1
  cat "$work/routed"
  expect "$work/routed" "connect UDP1 connected to 10.244.0.1-10008"
  expect "$work/routed" "master 10.244.0.2 Studio"
  ;;
*)
  echo "unknown mode $mode" >&2
  exit 2
  ;;
esac

# Each simulator ends with its count of protocol violations; a correct run has none.
for pid in "${simulators[@]}"; do
  kill "$pid" 2>/dev/null
  wait "$pid"
  status=$?
  if ((status != 0)); then
    echo "FAILED: a simulator ended with status $status"
    failures=$((failures + 1))
  fi
done
simulators=()
for log in "$work"/units-*.log; do
  echo "--- $(basename "$log")"
  tail -n 3 "$log"
done
((failures == 0))
