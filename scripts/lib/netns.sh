# shellcheck shell=bash
# Sourced, not run: the private network on which scripts try vk-layout against
# simulated units. Two network namespaces joined by a veth pair keep the program's
# discovery broadcasts to 255.255.255.255 off this machine's own interfaces.
#
#   netns_create PREFIX   creates PREFIX-pc-PID (the computer, 10.231.0.1) and
#                         PREFIX-units-PID (master 10.231.0.2, slave 10.231.0.3),
#                         named in $netns_computer and $netns_units
#   netns_remove          removes both again; safe on any exit path, and twice
#
# Whatever runs inside a namespace should be ended before netns_remove: a
# namespace lives on while a process is still in it.

netns_computer=
netns_units=
netns_master=10.231.0.2
netns_slave=10.231.0.3
_netns_computer_if=
_netns_units_if=

netns_create() {
  local prefix=$1 tag=$$
  netns_computer=$prefix-pc-$tag
  netns_units=$prefix-units-$tag
  # Interface names have 15 characters at most; the PID keeps two runs apart.
  _netns_computer_if=vkpc$tag
  _netns_units_if=vkun$tag

  ip netns add "$netns_computer"
  ip netns add "$netns_units"
  ip link add "$_netns_computer_if" type veth peer name "$_netns_units_if"
  ip link set "$_netns_computer_if" netns "$netns_computer"
  ip link set "$_netns_units_if" netns "$netns_units"
  ip -n "$netns_computer" addr add 10.231.0.1/24 dev "$_netns_computer_if"
  ip -n "$netns_units" addr add "$netns_master/24" dev "$_netns_units_if"
  ip -n "$netns_units" addr add "$netns_slave/24" dev "$_netns_units_if"
  local ns
  for ns in "$netns_computer" "$netns_units"; do
    ip -n "$ns" link set lo up
  done
  ip -n "$netns_computer" link set "$_netns_computer_if" up
  ip -n "$netns_units" link set "$_netns_units_if" up
  # A broadcast to 255.255.255.255 needs a default route to leave by.
  ip -n "$netns_computer" route add default dev "$_netns_computer_if"
  ip -n "$netns_units" route add default dev "$_netns_units_if"
}

netns_remove() {
  local ns
  # Removing a namespace removes the veth end inside it, and with it the pair.
  for ns in "$netns_computer" "$netns_units"; do
    [[ -z "$ns" ]] || ip netns del "$ns" 2>/dev/null || true
  done
  # A setup cut short may have left the pair out here, before it was moved.
  [[ -z "$_netns_computer_if" ]] || ip link del "$_netns_computer_if" 2>/dev/null || true
}
