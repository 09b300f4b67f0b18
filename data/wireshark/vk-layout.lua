-- Wireshark dissector for the VK record-panel units' traffic:
--   vklink    "V2" + one device message, on whatever port a unit reported in its
--             discovery reply, so it is recognised by its content (a heuristic);
--   vkmgmt    the management datagrams: "@ZRdev" and the "*ZRdev" replies, and the
--             addressed commands "@ZRMac" + MAC + command bytes, on ports 10004/10008;
--   vkserial  one device message of the RS-422 line, as the program's own capture
--             ("Save capture…", vk-layout-cli --capture) holds it under link type USER0,
--             its direction in the packet's flags.
-- Installed in Wireshark's plugin folder; by hand: tshark -X lua_script:vk-layout.lua

local managementPorts = { 10004, 10008 }

-- Message names by first byte (group and count nibble) and command byte, the names the
-- program gives them (protocol/messagecodes.h, protocol/deviceprotocol.cpp), with what
-- each one does.
local toUnit = {
    [0x00] = { [0x11] = { "poll", "poll" } },
    [0x03] = { [0xB1] = { "configurationWrite", "write a value into a configuration block" } },
    [0xC0] = {
        [0x4A] = { "connectionTest", "connection test; opens a layout write" },
        [0x40] = { "layoutStart", "start of the layout data" },
        [0x46] = { "layoutEnd", "end of the layout write" },
        [0x53] = { "safeFlagsRequest", "request the safe flags" },
        [0x54] = { "printMasterFlagsRequest", "request the print-master flags" },
    },
    [0xC1] = {
        [0x51] = { "stemNameRequest", "request a stem name" },
        [0x52] = { "trackRequest", "request a track" },
    },
    [0xC9] = {
        [0x41] = { "stemName", "stem name of a track entry" },
        [0x42] = { "trackName", "track name of a track entry" },
        [0x43] = { "stemTracks", "track numbers of a stem" },
        [0x44] = { "safeBits", "safe track bits" },
        [0x45] = { "printMasterBits", "print-master track bits" },
        [0x47] = { "unit1Slots", "stem slot map of unit #1" },
        [0x48] = { "unit2Slots", "stem slot map of unit #2" },
        [0x49] = { "continuationLinks", "continuation links" },
    },
}

-- What a unit sends is named by group (high nibble) and command.
local fromUnit = {
    [0x1] = {
        [0x01] = { "acknowledgement", "acknowledgement" },
        [0xB0] = { "statusReply", "status reply" },
        [0xB2] = { "configurationReport", "configuration block report" },
        [0xB3] = { "revisions", "PCB, core and main revisions" },
        [0xB9] = { "ledState", "LED state" },
    },
}
local groupNames = {
    [0x6] = { "cyclicStatus", "cyclic status" },
    [0xD] = { "layoutReply", "layout reply" },
}
local nameReplySubCode = 0x03
local ledSubCode = 0x0A

local function hexLine(tvb, offset, length)
    local parts = {}
    for position = offset, offset + length - 1 do
        parts[#parts + 1] = string.format("%02X ", tvb(position, 1):uint())
    end
    return table.concat(parts)
end

local function sumOf(tvb, offset, length)
    local sum = 0
    for position = offset, offset + length - 1 do
        sum = sum + tvb(position, 1):uint()
    end
    return sum % 256
end

-- The name and description of a message; 00 11 reads "poll" either way, as the same
-- bytes are a unit's cyclic message.
local function nameOf(first, command)
    local byFirst = toUnit[first]
    if byFirst and byFirst[command] then
        return byFirst[command]
    end
    local group = math.floor(first / 16)
    if group == 0x0 and command == 0x11 then
        return toUnit[0x00][0x11]
    end
    local byGroup = fromUnit[group]
    if byGroup and byGroup[command] then
        return byGroup[command]
    end
    return groupNames[group]
end

------------------------------------------------------------------------------------
-- Link datagrams

local vklink = Proto("vklink", "VK unit link (V2)")

local groupValues = {
    [0x0] = "poll / configuration", [0x1] = "status", [0x6] = "cyclic status",
    [0xC] = "layout command", [0xD] = "layout reply",
}
local linkField = {
    prefix = ProtoField.string("vklink.prefix", "Prefix"),
    first = ProtoField.uint8("vklink.first", "First byte", base.HEX),
    group = ProtoField.uint8("vklink.group", "Group", base.HEX, groupValues, 0xF0),
    count = ProtoField.uint8("vklink.count", "Data count", base.DEC, nil, 0x0F),
    command = ProtoField.uint8("vklink.command", "Command", base.HEX),
    name = ProtoField.string("vklink.name", "Message"),
    description = ProtoField.string("vklink.description", "Meaning"),
    line = ProtoField.string("vklink.line", "Message bytes"),
    data = ProtoField.bytes("vklink.data", "Data", base.SPACE),
    checksum = ProtoField.uint8("vklink.checksum", "Checksum", base.HEX),
    checksumStatus = ProtoField.uint8("vklink.checksum.status", "Checksum status", base.DEC,
        { [0] = "Bad", [1] = "Good" }),
    checksumExpected = ProtoField.uint8("vklink.checksum.expected", "Expected checksum", base.HEX),
    trailing = ProtoField.bytes("vklink.trailing", "Bytes after the message", base.SPACE),
    block = ProtoField.uint8("vklink.block", "Configuration block"),
    address = ProtoField.uint8("vklink.address", "Address"),
    value = ProtoField.uint8("vklink.value", "Value"),
    entry = ProtoField.uint8("vklink.entry", "Entry", base.DEC, nil, 0x7F),
    outputPort = ProtoField.uint8("vklink.output_port", "Output port", base.DEC,
        { [0] = "O/P#1", [1] = "O/P#2" }, 0x80),
    text = ProtoField.string("vklink.text", "Name"),
    row = ProtoField.uint8("vklink.row", "Row", base.DEC, nil, 0xF0),
    part = ProtoField.uint8("vklink.part", "From track position", base.DEC, nil, 0x0F),
    track = ProtoField.uint8("vklink.track", "Track"),
    start = ProtoField.uint8("vklink.start", "Start"),
    slotRow = ProtoField.uint8("vklink.slot_row", "Row of slot (1-based, 0 none)"),
    bits = ProtoField.bytes("vklink.bits", "Track bits", base.SPACE),
    link = ProtoField.uint8("vklink.link", "Continuation link"),
    subCode = ProtoField.uint8("vklink.subcode", "Sub-code", base.HEX),
    led = ProtoField.bytes("vklink.led", "LED state", base.SPACE),
    pcb = ProtoField.bytes("vklink.rev.pcb", "PCB revision", base.SPACE),
    core = ProtoField.bytes("vklink.rev.core", "Core revision", base.SPACE),
    main = ProtoField.bytes("vklink.rev.main", "Main revision", base.SPACE),
    answers = ProtoField.string("vklink.answers", "Answers"),
}
vklink.fields = linkField

local linkExpert = {
    badChecksum = ProtoExpert.new("vklink.checksum.bad", "Bad checksum",
        expert.group.CHECKSUM, expert.severity.ERROR),
    short = ProtoExpert.new("vklink.short", "Message shorter than its data count says",
        expert.group.MALFORMED, expert.severity.ERROR),
    trailing = ProtoExpert.new("vklink.trailing.note",
        "Bytes after the message; the program takes at most 20 after the prefix",
        expert.group.PROTOCOL, expert.severity.NOTE),
    unknown = ProtoExpert.new("vklink.unknown", "Message not in the catalogue",
        expert.group.UNDECODED, expert.severity.WARN),
    lowerPrefix = ProtoExpert.new("vklink.prefix.lower",
        "Prefix not \"V2\"; the program accepts it in any letter case",
        expert.group.PROTOCOL, expert.severity.CHAT),
}
vklink.experts = linkExpert

-- Adds one field per byte for a run of bytes.
local function addEach(tree, field, tvb, offset, count)
    for position = offset, offset + count - 1 do
        tree:add(field, tvb(position, 1))
    end
end

-- The data of the messages whose layout is known; `data` starts after the command byte.
local function addData(tree, first, command, data)
    local size = data:len()
    local group = math.floor(first / 16)
    if first == 0x03 and command == 0xB1 and size >= 3 then
        tree:add(linkField.block, data(0, 1))
        tree:add(linkField.address, data(1, 1))
        tree:add(linkField.value, data(2, 1))
    elseif first == 0xC9 and size >= 1 then
        if command == 0x41 or command == 0x42 then
            tree:add(linkField.entry, data(0, 1))
            tree:add(linkField.outputPort, data(0, 1))
            if size > 1 then
                tree:add(linkField.text, data(1, size - 1))
            end
        elseif command == 0x43 then
            tree:add(linkField.row, data(0, 1))
            tree:add(linkField.part, data(0, 1))
            addEach(tree, linkField.track, data, 1, size - 1)
        elseif command == 0x47 or command == 0x48 then
            tree:add(linkField.start, data(0, 1))
            addEach(tree, linkField.slotRow, data, 1, size - 1)
        elseif command == 0x44 or command == 0x45 then
            tree:add(linkField.start, data(0, 1))
            if size > 1 then
                tree:add(linkField.bits, data(1, size - 1))
            end
        elseif command == 0x49 then
            tree:add(linkField.start, data(0, 1))
            addEach(tree, linkField.link, data, 1, size - 1)
        end
    elseif first == 0xC1 and size >= 1 then
        if command == 0x51 then
            tree:add(linkField.row, data(0, 1))
        elseif command == 0x52 then
            tree:add(linkField.track, data(0, 1))
        end
    elseif group == 0x1 and size >= 1 then
        if command == 0xB0 then
            tree:add(linkField.subCode, data(0, 1))
            if data(0, 1):uint() == nameReplySubCode and size > 1 then
                tree:add(linkField.text, data(1, size - 1))
            end
        elseif command == 0xB2 and size >= 10 then
            tree:add(linkField.block, data(0, 1))
            tree:add(linkField.address, data(1, 1))
            tree:add(linkField.data, data(2, 8))
        elseif command == 0xB3 and size >= 10 then
            tree:add(linkField.pcb, data(0, 2))
            tree:add(linkField.core, data(2, 4))
            tree:add(linkField.main, data(6, 4))
        elseif command == 0xB9 then
            tree:add(linkField.subCode, data(0, 1))
            if data(0, 1):uint() == ledSubCode and size >= 4 then
                tree:add(linkField.led, data(1, 3))
            end
        end
    elseif group == 0xD then
        local request = toUnit[0xC0][command] or toUnit[0xC1][command]
        if request then
            tree:add(linkField.answers, request[1])
        end
    end
end

-- Where the message after the prefix ends. A track name longer than eight characters
-- runs past its data count, and its checksum closes the datagram.
local function messageLength(tvb, offset)
    local available = tvb:len() - offset
    local first = tvb(offset, 1):uint()
    local framed = (first % 16) + 3
    if framed >= available then
        return available, framed > available
    end
    local command = tvb(offset + 1, 1):uint()
    if first == 0xC9 and command == 0x42 and
        sumOf(tvb, offset, available - 1) == tvb(offset + available - 1, 1):uint() then
        return available, false
    end
    return framed, false
end

-- One device message from `offset`: after the "V2" prefix of a link datagram (offset 2)
-- or alone, as the serial line carries it (offset 0). Returns the root item, its name
-- and its bytes as the traffic monitor shows them.
local function dissectMessage(tvb, tree, proto, title, offset)
    local length, short = messageLength(tvb, offset)
    local first = tvb(offset, 1):uint()
    local command = tvb(offset + 1, 1):uint()
    local named = nameOf(first, command)
    local name = named and named[1] or "unknown"
    local line = hexLine(tvb, offset, length)

    local root = tree:add(proto, tvb(0, offset + length), title .. name)
    if offset > 0 then
        local prefix = root:add(linkField.prefix, tvb(0, 2))
        if tvb(0, 2):string() ~= "V2" then
            prefix:add_proto_expert_info(linkExpert.lowerPrefix)
        end
    end
    local firstItem = root:add(linkField.first, tvb(offset, 1))
    firstItem:add(linkField.group, tvb(offset, 1))
    firstItem:add(linkField.count, tvb(offset, 1))
    root:add(linkField.command, tvb(offset + 1, 1))
    local nameItem = root:add(linkField.name, tvb(offset, 2), name)
    if named then
        root:add(linkField.description, tvb(offset, 2), named[2]):set_generated()
    else
        nameItem:add_proto_expert_info(linkExpert.unknown)
    end
    root:add(linkField.line, tvb(offset, length), line):set_generated()

    local dataLength = length - 3
    if short then
        -- No checksum can be told from the data: the frame is cut short.
        dataLength = length - 2
        root:add_proto_expert_info(linkExpert.short)
    end
    if dataLength > 0 then
        local data = tvb(offset + 2, dataLength):tvb()
        local dataItem = root:add(linkField.data, tvb(offset + 2, dataLength))
        addData(dataItem, first, command, data)
    end

    if not short then
        local checksumAt = offset + length - 1
        local expected = sumOf(tvb, offset, length - 1)
        local good = tvb(checksumAt, 1):uint() == expected
        local checksumItem = root:add(linkField.checksum, tvb(checksumAt, 1))
        checksumItem:add(linkField.checksumStatus, tvb(checksumAt, 1), good and 1 or 0):set_generated()
        if not good then
            checksumItem:add(linkField.checksumExpected, tvb(checksumAt, 1), expected):set_generated()
            checksumItem:add_proto_expert_info(linkExpert.badChecksum,
                string.format("Bad checksum %02X, the sum of the bytes before it is %02X",
                    tvb(checksumAt, 1):uint(), expected))
        end
    end
    if offset + length < tvb:len() then
        local rest = tvb(offset + length)
        root:add(linkField.trailing, rest):add_proto_expert_info(linkExpert.trailing)
    end
    return root, name, line
end

local function dissectLink(tvb, pinfo, tree)
    local _, name, line = dissectMessage(tvb, tree, vklink, "VK unit link: ", 2)
    pinfo.cols.protocol = "VK-V2"
    pinfo.cols.info = string.format("%s  %s", name, line)
    return tvb:len()
end

-- A link datagram is "V2" in any letter case, a first byte and a command byte; one
-- without its checksum is shown as cut short.
local function looksLikeLink(tvb)
    return tvb:len() >= 4 and tvb(0, 2):string():upper() == "V2"
end

function vklink.dissector(tvb, pinfo, tree)
    if not looksLikeLink(tvb) then
        return 0
    end
    return dissectLink(tvb, pinfo, tree)
end

vklink:register_heuristic("udp", function(tvb, pinfo, tree)
    if not looksLikeLink(tvb) then
        return false
    end
    dissectLink(tvb, pinfo, tree)
    return true
end)
-- "Decode As" for a link port that another dissector claims first.
DissectorTable.get("udp.port"):add_for_decode_as(vklink)

------------------------------------------------------------------------------------
-- The RS-422 line

-- Its fields are those of the link, so that vklink.name and vklink.line find a message
-- whichever way it went.
local vkserial = Proto("vkserial", "VK unit RS-422 line")
local serialField = {
    direction = ProtoField.string("vkserial.direction", "Direction"),
}
vkserial.fields = serialField

-- The packet's direction as the capture's flags give it.
local directions = { [P2P_DIR_SENT or 0] = "to the unit", [P2P_DIR_RECV or 1] = "from the unit" }

function vkserial.dissector(tvb, pinfo, tree)
    if tvb:len() < 2 then
        return 0
    end
    local root, name, line = dissectMessage(tvb, tree, vkserial, "VK unit RS-422: ", 0)
    local direction = directions[pinfo.p2p_dir]
    if direction then
        root:add(serialField.direction, direction):set_generated()
    end
    pinfo.cols.protocol = "VK-422"
    pinfo.cols.info = string.format("%s  %s%s", name, line,
        direction and ("  (" .. direction .. ")") or "")
    return tvb:len()
end

-- USER0 is left to private use; here it is the line. The program's captures use it
-- and nothing else that Wireshark reads does without being told.
DissectorTable.get("wtap_encap"):add(wtap_encaps and wtap_encaps.USER0 or wtap.USER0, vkserial)

------------------------------------------------------------------------------------
-- Management datagrams

local vkmgmt = Proto("vkmgmt", "VK unit management")

local commandValues = { [0x01] = "set IP address", [0x02] = "set role", [0x03] = "set unit name" }
local mgmtField = {
    keyword = ProtoField.string("vkmgmt.keyword", "Keyword"),
    mac = ProtoField.ether("vkmgmt.mac", "MAC address"),
    command = ProtoField.uint8("vkmgmt.command", "Command", base.HEX, commandValues),
    count = ProtoField.uint8("vkmgmt.count", "Count"),
    constant = ProtoField.bytes("vkmgmt.constant", "Constant bytes", base.SPACE),
    role = ProtoField.uint8("vkmgmt.role", "Role", base.HEX,
        { [0x00] = "become master", [0x02] = "become slave" }),
    ip = ProtoField.ipv4("vkmgmt.ip", "New IP address"),
    name = ProtoField.string("vkmgmt.name", "Unit name"),
    terminator = ProtoField.uint8("vkmgmt.end", "End byte", base.HEX),
    value = ProtoField.bytes("vkmgmt.value", "Value", base.SPACE),
    device = ProtoField.string("vkmgmt.device", "Device name"),
    build = ProtoField.string("vkmgmt.build", "Build field"),
    buildDate = ProtoField.string("vkmgmt.build_date", "Build date"),
    unitName = ProtoField.string("vkmgmt.unit_name", "Unit name"),
    format = ProtoField.string("vkmgmt.format", "Format code"),
    macField = ProtoField.string("vkmgmt.mac_field", "MAC field"),
    macText = ProtoField.string("vkmgmt.mac_text", "MAC address"),
    roleText = ProtoField.string("vkmgmt.role_text", "Role"),
    connected = ProtoField.string("vkmgmt.connected", "Connected"),
    portField = ProtoField.string("vkmgmt.port_field", "Link port field"),
    portText = ProtoField.string("vkmgmt.port_text", "Link port, hexadecimal"),
    linkPort = ProtoField.uint16("vkmgmt.link_port", "Link port"),
    text = ProtoField.string("vkmgmt.text", "Text"),
}
vkmgmt.fields = mgmtField

local mgmtExpert = {
    short = ProtoExpert.new("vkmgmt.short", "Addressed command cut short",
        expert.group.MALFORMED, expert.severity.ERROR),
    extra = ProtoExpert.new("vkmgmt.extra", "Bytes after the discovery request",
        expert.group.PROTOCOL, expert.severity.WARN),
    unknownCommand = ProtoExpert.new("vkmgmt.command.unknown", "Unknown addressed command",
        expert.group.UNDECODED, expert.severity.WARN),
    noPort = ProtoExpert.new("vkmgmt.link_port.none",
        "No hexadecimal link port: the program would take port 0",
        expert.group.PROTOCOL, expert.severity.WARN),
}
vkmgmt.experts = mgmtExpert

local function trimmedRange(tvb, from, to)
    -- `from` and `to` are 0-based, `to` exclusive; blanks around the text are left out.
    while from < to and tvb(from, 1):uint() == 0x20 do from = from + 1 end
    while to > from and tvb(to - 1, 1):uint() == 0x20 do to = to - 1 end
    return from, to
end

local function addText(tree, field, tvb, from, to)
    if to > from then
        return tree:add(field, tvb(from, to - from))
    end
    return tree:add(field, tvb(math.min(from, tvb:len() - 1), 0), "")
end

-- The comma fields of a reply: every field but the last loses its blanks; the last is
-- taken as it stands.
local function commaFields(tvb)
    local fields = {}
    local from = 0
    local size = tvb:len()
    for position = 0, size - 1 do
        if tvb(position, 1):uint() == 0x2C then
            local a, b = trimmedRange(tvb, from, position)
            fields[#fields + 1] = { a, b }
            from = position + 1
        end
    end
    fields[#fields + 1] = { from, size }
    return fields
end

-- Adds the text after the first colon of a field.
local function addAfterColon(tree, field, tvb, range)
    local from, to = range[1], range[2]
    for position = from, to - 1 do
        if tvb(position, 1):uint() == 0x3A then
            return addText(tree, field, tvb, position + 1, to), position + 1
        end
    end
    return addText(tree, field, tvb, to, to), nil
end

local function dissectReply(tvb, root)
    local fields = commaFields(tvb)
    local function range(index)
        return fields[index + 1] or { tvb:len(), tvb:len() }
    end
    addText(root, mgmtField.device, tvb, range(1)[1], range(1)[2])
    local build = addText(root, mgmtField.build, tvb, range(2)[1], range(2)[2])
    addAfterColon(build, mgmtField.buildDate, tvb, range(2))
    addText(root, mgmtField.unitName, tvb, range(3)[1], range(3)[2])
    addText(root, mgmtField.format, tvb, range(4)[1], range(4)[2])
    local macItem = addText(root, mgmtField.macField, tvb, range(5)[1], range(5)[2])
    addAfterColon(macItem, mgmtField.macText, tvb, range(5))
    local role = addText(root, mgmtField.roleText, tvb, range(6)[1], range(6)[2])
    local roleText = tvb(range(6)[1], range(6)[2] - range(6)[1]):string()
    role:append_text(roleText:upper() == "M" and " (master)" or " (slave)")
    local connected = addText(root, mgmtField.connected, tvb, range(7)[1], range(7)[2])
    local connectedText = tvb(range(7)[1], range(7)[2] - range(7)[1]):string()
    connected:append_text(connectedText == "1" and " (Yes)" or " (No)")
    local portItem = addText(root, mgmtField.portField, tvb, range(8)[1], range(8)[2])
    local portText, portFrom = addAfterColon(portItem, mgmtField.portText, tvb, range(8))
    local digits = portFrom and tvb(portFrom, range(8)[2] - portFrom):string():match("^%s*(%x+)")
    local port = digits and tonumber(digits:sub(-8), 16) % 65536 or 0
    local portRange = portFrom and tvb(portFrom, range(8)[2] - portFrom) or tvb(range(8)[1], 0)
    portText:add(mgmtField.linkPort, portRange, port):set_generated()
    if not digits then
        portText:add_proto_expert_info(mgmtExpert.noPort)
    end
end

local function macText(range)
    local parts = {}
    for position = 0, 5 do
        parts[#parts + 1] = string.format("%02X", range(position, 1):uint())
    end
    return table.concat(parts, ":")
end

local function dissectManagement(tvb, pinfo, tree)
    local size = tvb:len()
    if size < 6 then
        return 0
    end
    local head = tvb(0, 6):string()
    local isRequest = head == "@ZRdev" or head == "@ZRMac"
    local fields = commaFields(tvb)
    local keywordFrom, keywordTo = fields[1][1], fields[1][2]
    local keyword = tvb(keywordFrom, keywordTo - keywordFrom):string()
    if not isRequest and keyword:sub(1, 3):upper() ~= "*ZR" then
        return 0
    end

    pinfo.cols.protocol = "VK-MGMT"
    local root = tree:add(vkmgmt, tvb())
    if head == "@ZRdev" then
        root:add(mgmtField.keyword, tvb(0, 6))
        root:append_text(": discovery request")
        pinfo.cols.info = "@ZRdev discovery request"
        if size > 6 then
            root:add(mgmtField.text, tvb(6)):add_proto_expert_info(mgmtExpert.extra)
        end
    elseif head == "@ZRMac" then
        root:add(mgmtField.keyword, tvb(0, 6))
        if size < 14 then
            root:add_proto_expert_info(mgmtExpert.short)
            pinfo.cols.info = "@ZRMac (cut short)"
            return size
        end
        root:add(mgmtField.mac, tvb(6, 6))
        local command = tvb(12, 1):uint()
        root:add(mgmtField.command, tvb(12, 1))
        root:add(mgmtField.count, tvb(13, 1))
        local what = commandValues[command] or "unknown command"
        local value = root:add(mgmtField.value, tvb(14, size - 14 > 0 and size - 14 or 0))
        local detail = ""
        if command == 0x02 and size >= 18 then
            value:add(mgmtField.constant, tvb(14, 2))
            value:add(mgmtField.role, tvb(16, 1))
            value:add(mgmtField.terminator, tvb(17, 1))
            detail = tvb(16, 1):uint() == 0 and " master" or " slave"
        elseif command == 0x01 and size >= 19 then
            value:add(mgmtField.ip, tvb(14, 4))
            value:add(mgmtField.terminator, tvb(18, 1))
            detail = " " .. tostring(tvb(14, 4):ipv4())
        elseif command == 0x03 and size >= 15 then
            local stop = size - 1
            for position = 14, size - 1 do
                if tvb(position, 1):uint() == 0 then
                    stop = position
                    break
                end
            end
            value:add(mgmtField.name, tvb(14, stop - 14))
            if stop < size then
                value:add(mgmtField.terminator, tvb(stop, 1))
            end
            detail = " \"" .. tvb(14, stop - 14):string() .. "\""
        elseif commandValues[command] then
            root:add_proto_expert_info(mgmtExpert.short)
        else
            root:add_proto_expert_info(mgmtExpert.unknownCommand)
        end
        root:append_text(": " .. what)
        pinfo.cols.info = string.format("@ZRMac %s %s%s", macText(tvb(6, 6)), what, detail)
    else
        root:add(mgmtField.keyword, tvb(keywordFrom, keywordTo - keywordFrom))
        if keyword:upper() == "*ZRDEV" then
            root:append_text(": discovery reply")
            dissectReply(tvb, root)
            pinfo.cols.info = "*ZRdev " .. tvb():string()
        else
            root:add(mgmtField.text, tvb())
            pinfo.cols.info = tvb():string()
        end
    end
    return size
end

function vkmgmt.dissector(tvb, pinfo, tree)
    return dissectManagement(tvb, pinfo, tree)
end

local udpPorts = DissectorTable.get("udp.port")
for _, port in ipairs(managementPorts) do
    udpPorts:add(port, vkmgmt)
end
