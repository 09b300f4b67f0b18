"""Compares the link messages that vk-unit-sim logged with those that the Wireshark
dissector decoded from a capture of the same conversation.

    dissector_compare.py [--requests-only] SIM_LOG LINK_FIELDS MANAGEMENT_FIELDS

LINK_FIELDS: tshark -T fields lines of ip.src, ip.dst, vklink.prefix, vklink.name,
vklink.line, vklink.checksum.status. MANAGEMENT_FIELDS: ip.src, vkmgmt.keyword,
vkmgmt.mac_text, vkmgmt.role_text, vkmgmt.link_port. With --requests-only the capture
holds the discovery requests and no reply, as the program's own capture does. Prints
what differs and exits 1.
"""

import argparse
import re
import sys

# The names of the messages by first byte and command, written here from the message
# catalogue so that a wrong entry in the dissector's table shows.
SENT = {
    (0x00, 0x11): "poll",
    (0x03, 0xB1): "configurationWrite",
    (0xC0, 0x4A): "connectionTest",
    (0xC0, 0x40): "layoutStart",
    (0xC0, 0x46): "layoutEnd",
    (0xC0, 0x53): "safeFlagsRequest",
    (0xC0, 0x54): "printMasterFlagsRequest",
    (0xC1, 0x51): "stemNameRequest",
    (0xC1, 0x52): "trackRequest",
    (0xC9, 0x41): "stemName",
    (0xC9, 0x42): "trackName",
    (0xC9, 0x43): "stemTracks",
    (0xC9, 0x44): "safeBits",
    (0xC9, 0x45): "printMasterBits",
    (0xC9, 0x47): "unit1Slots",
    (0xC9, 0x48): "unit2Slots",
    (0xC9, 0x49): "continuationLinks",
}
STATUS = {0x01: "acknowledgement", 0xB0: "statusReply", 0xB2: "configurationReport",
          0xB3: "revisions", 0xB9: "ledState"}
GROUPS = {0x6: "cyclicStatus", 0xD: "layoutReply"}

LOG_LINE = re.compile(r"^\[([MS]) (\S+)\] (in|out)\s+\S+ link ((?:[0-9A-F]{2} ?)+)$")
BANNER = re.compile(r"^\[([MS]) (\S+)\] .* MAC ([0-9A-F:]+): link port (\d+) ")


def expected_name(message):
    first, command = message[0], message[1]
    if (first, command) in SENT:
        return SENT[(first, command)]
    group = first >> 4
    if group == 0x1 and command in STATUS:
        return STATUS[command]
    return GROUPS.get(group, "unknown")


def read_log(path):
    """Per unit address: (direction, message hex, name) in the order logged; and the
    banner of each unit: MAC and link port."""
    per_unit, banners = {}, {}
    with open(path, encoding="utf-8", errors="replace") as log:
        for line in log:
            line = line.rstrip("\n")
            banner = BANNER.match(line)
            if banner:
                banners[banner.group(2)] = (banner.group(1), banner.group(3), banner.group(4))
            found = LOG_LINE.match(line)
            if not found:
                continue
            _, address, direction, hexes = found.groups()
            datagram = bytes.fromhex(hexes)
            if datagram[:2].upper() != b"V2":
                continue
            message = datagram[2:]
            per_unit.setdefault(address, []).append(
                (direction, message.hex(" ").upper() + " ", expected_name(message)))
    return per_unit, banners


def read_fields(path, count):
    rows = []
    with open(path, encoding="utf-8") as table:
        for line in table:
            fields = line.rstrip("\n").split("\t")
            if len(fields) != count:
                raise SystemExit(f"unexpected field line: {line!r}")
            rows.append(fields)
    return rows


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--requests-only", action="store_true")
    parser.add_argument("sim_log")
    parser.add_argument("link_path")
    parser.add_argument("management_path")
    arguments = parser.parse_args()
    sim_log, link_path, management_path = (arguments.sim_log, arguments.link_path,
                                           arguments.management_path)
    logged, banners = read_log(sim_log)
    problems = []
    if not banners:
        problems.append("the simulator log names no unit")
    if not logged:
        problems.append("the simulator logged no link message")

    decoded = {}
    for source, destination, prefix, name, line, status in read_fields(link_path, 6):
        if prefix != "V2":
            problems.append(f"prefix {prefix!r} in {line}")
        if status != "1":
            problems.append(f"checksum status {status!r} for {line}")
        if source in banners:
            decoded.setdefault(source, []).append(("out", line, name))
        elif destination in banners:
            decoded.setdefault(destination, []).append(("in", line, name))
        else:
            problems.append(f"a link message between {source} and {destination}: {line}")

    for address in sorted(set(logged) | set(decoded)):
        want, got = logged.get(address, []), decoded.get(address, [])
        if len(want) != len(got):
            problems.append(f"{address}: the simulator logged {len(want)} link messages, "
                            f"the capture decodes {len(got)}")
        for index, (expected, actual) in enumerate(zip(want, got)):
            if expected != actual:
                problems.append(f"{address} message {index + 1}: logged {expected}, "
                                f"decoded {actual}")
                break

    replies = {}
    requests = 0
    for source, keyword, mac, role, port in read_fields(management_path, 5):
        if keyword == "@ZRdev":
            requests += 1
        elif keyword == "*ZRdev":
            replies[source] = (mac.replace(" ", ":").upper(), role, port)
    if requests == 0:
        problems.append("no discovery request decoded")
    if arguments.requests_only:
        if replies:
            problems.append(f"discovery replies decoded where none belong: {replies}")
    else:
        for address, (role, mac, port) in banners.items():
            want = (mac, role, port)
            if replies.get(address) != want:
                problems.append(f"discovery reply of {address}: decoded {replies.get(address)}, "
                                f"the simulator has {want}")

    # One wrong rule repeats in every message; the first few say what it is.
    for problem in problems[:20]:
        print(problem)
    if len(problems) > 20:
        print(f"... and {len(problems) - 20} more")
    total = sum(len(messages) for messages in logged.values())
    print(f"{total} link messages logged, {sum(len(m) for m in decoded.values())} decoded; "
          f"{len(replies)} discovery replies decoded")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
