/*
 * Judges bytes sent to a simulated unit against the messages the computer is known to build,
 * returning a readable reason for each breach rather than refusing anything. Link data passes a
 * prefix check, a framing check of the count nibble and a catalogue check that looks up the first
 * two bytes and then checks the configuration value or the position byte. Management datagrams are
 * split into discovery and addressed commands, whose IP, role and name forms are checked field by
 * field. The checks only report; counting and logging are left to their callers.
 */
#include "tools/unitsim/unitrules.h"

#include "tools/unitsim/unitframe.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace unitrules {

namespace {

quint8 at(QByteArrayView bytes, qsizetype position)
{
    return quint8(bytes.at(position));
}

// First byte (with its count nibble) and command byte of every message the computer
// sends a unit.
constexpr std::array<std::pair<quint8, quint8>, 17> sentByTheComputer{{
    {0x00, 0x11}, // poll
    {0x03, 0xB1}, // configuration write
    {0xC0, 0x4A}, // connection test
    {0xC0, 0x40}, // start of the layout data
    {0xC0, 0x46}, // end of the layout write
    {0xC0, 0x53}, // read the safe flags
    {0xC0, 0x54}, // read the print-master flags
    {0xC1, 0x51}, // read a stem name
    {0xC1, 0x52}, // read a track
    {0xC9, 0x41}, // stem name of a track entry
    {0xC9, 0x42}, // track name
    {0xC9, 0x43}, // track numbers of a stem
    {0xC9, 0x44}, // safe bits
    {0xC9, 0x45}, // print-master bits
    {0xC9, 0x47}, // slot map of unit #1
    {0xC9, 0x48}, // slot map of unit #2
    {0xC9, 0x49}, // continuation links
}};

// Configuration block 2: the addresses the computer writes, each with its highest value
// (the option keys' indexes, and 0 or 1 for the second output port).
constexpr std::array<std::pair<quint8, quint8>, 5> configurationChoices{{
    {12, 1}, // stem & track display
    {15, 2}, // select held function
    {21, 4}, // stem display width
    {24, 1}, // second output port
    {25, 1}, // master mute/bank key
}};

// Reads the three bytes after 03 B1 as block, address and value.
std::optional<QString> configurationWriteViolation(QByteArrayView data)
{
    const quint8 block = at(data, 0);
    const quint8 address = at(data, 1);
    const quint8 value = at(data, 2);
    const auto choice = std::find_if(configurationChoices.begin(), configurationChoices.end(),
                                     [&](const auto &entry) { return entry.first == address; });
    // A wrong block and an unknown address give the same message; block 2 address 21 value 5
    // passes here but fails below, since address 21 takes 0 to 4.
    if (block != 2 || choice == configurationChoices.end())
        return u"configuration write to block %1 address %2; the computer writes only block 2 "
               "addresses 12, 15, 21, 24 and 25"_s.arg(block)
                   .arg(address);
    if (value > choice->second)
        return u"configuration write of %1 to address %2; its values run from 0 to %3"_s.arg(value)
            .arg(address)
            .arg(choice->second);
    return std::nullopt;
}

// Data byte 0 of the layout messages that carry a position: the values the computer uses.
std::optional<QString> positionViolation(quint8 first, quint8 command, quint8 position)
{
    // The first three bytes in hex head every message below.
    const QString start =
        unitframe::hex(QByteArray{} + char(first) + char(command) + char(position));
    const int low = position & 0x0F;
    // Stem name reads must point at a row start, so 0x10 and 0x20 pass and 0x15 fails; C1 52 is
    // not checked here.
    if (first == 0xC1 && command == 0x51 && low != 0)
        return u"%1: a stem name is asked for by a multiple of 16"_s.arg(start);
    if (first != 0xC9)
        return std::nullopt;
    QList<int> allowed;
    switch (command) {
    case 0x43:
        // For track numbers the high nibble, the row, may be anything; only the place in the row
        // must be 0 or 8.
        if (low == 0 || low == 8)
            return std::nullopt;
        return u"%1: the part of a stem's tracks is 0 or 8"_s.arg(start);
    case 0x47:
    case 0x48:
    case 0x49:
        // Slot maps and links have sixteen entries, so their blocks of eight start at 0 and 8; the
        // 24-byte bitmaps add a third block at 16.
        allowed = {0, 8};
        break;
    case 0x44:
    case 0x45:
        allowed = {0, 8, 16};
        break;
    // Name messages (C9 41, C9 42) carry an entry number, and any value is taken.
    default:
        return std::nullopt;
    }
    // The whole byte is compared, so C9 44 at 0x18 fails though its low nibble is 8.
    if (allowed.contains(position))
        return std::nullopt;
    QStringList values;
    for (const int value : allowed)
        values.append(QString::number(value));
    return u"%1: the block starts at %2; it starts only at %3"_s.arg(start).arg(position).arg(
        values.join(u", "_s));
}

QStringList roleViolations(QByteArrayView command)
{
    // Any length but six is one fault, and the fields are then not checked.
    if (command.size() != 6)
        return {u"set role is 02 03 01 01 R FF, not %1"_s.arg(unitframe::hex(command))};
    QStringList found;
    if (at(command, 1) != 0x03)
        found.append(
            u"set role with count byte %1, not 03"_s.arg(unitframe::hex(command.sliced(1, 1))));
    if (at(command, 2) != 0x01 || at(command, 3) != 0x01)
        found.append(u"set role with the constant bytes %1, not 01 01"_s.arg(
            unitframe::hex(command.sliced(2, 2))));
    if (at(command, 4) != 0x00 && at(command, 4) != 0x02)
        found.append(u"set role with role %1; 00 makes a master, 02 a slave"_s.arg(
            unitframe::hex(command.sliced(4, 1))));
    if (at(command, 5) != 0xFF)
        found.append(
            u"set role with end byte %1, not FF"_s.arg(unitframe::hex(command.sliced(5, 1))));
    return found;
}

QStringList ipViolations(QByteArrayView command)
{
    // The four address bytes themselves are not checked; any value passes.
    if (command.size() != 7)
        return {u"set IP address is 01 04 a b c d FF, not %1"_s.arg(unitframe::hex(command))};
    QStringList found;
    if (at(command, 1) != 0x04)
        found.append(u"set IP address with count byte %1, not 04"_s.arg(
            unitframe::hex(command.sliced(1, 1))));
    if (at(command, 6) != 0xFF)
        found.append(
            u"set IP address with end byte %1, not FF"_s.arg(unitframe::hex(command.sliced(6, 1))));
    return found;
}

QStringList nameViolations(QByteArrayView command)
{
    // Fewer than three bytes cannot hold command, count and the 00.
    if (command.size() < 3)
        return {u"set unit name is 03 n name 00, not %1"_s.arg(unitframe::hex(command))};
    QStringList found;
    QByteArrayView rest = command.sliced(2);
    // A trailing FF is reported and dropped so the rest is still checked: 03 04 41 42 43 00 FF
    // gives exactly one fault.
    if (at(rest, rest.size() - 1) == 0xFF) {
        found.append(u"set unit name ends in FF; it ends with the name's 00 and has no end byte"_s);
        rest.chop(1);
    }
    if (rest.isEmpty() || at(rest, rest.size() - 1) != 0x00) {
        found.append(
            u"set unit name without the 00 after the name: %1"_s.arg(unitframe::hex(command)));
        return found;
    }
    const QByteArrayView name = rest.chopped(1);
    // Characters are counted after decoding, so a two-byte UTF-8 letter counts once.
    const qsizetype characters = nameText(name).toUcs4().size();
    if (characters > 9)
        found.append(u"unit name of %1 characters; at most 9 are sent"_s.arg(characters));
    // The count byte counts characters; for plain ASCII they are the bytes.
    const int count = at(command, 1);
    // Either characters or bytes, plus one for the 00, are accepted: for one two-byte UTF-8 letter
    // the count byte may be 2 or 3.
    if (count != characters + 1 && count != name.size() + 1)
        found.append(
            u"set unit name with count byte %1 for a name of %2 characters"_s.arg(count).arg(
                characters));
    return found;
}

} // namespace

// UTF-8 first; any invalid sequence makes the whole name Latin-1, where every byte is one
// character.
QString nameText(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

std::optional<QString> linkPrefixViolation(QByteArrayView datagram)
{
    // A datagram of 0 or 1 byte is compared whole, and so never matches.
    const QByteArrayView prefix = datagram.first(std::min<qsizetype>(datagram.size(), 2));
    if (prefix == "V2")
        return std::nullopt;
    // A difference only in case gets its own message; anything else shows up to eight leading
    // bytes.
    if (prefix.toByteArray().toUpper() == "V2")
        return u"link datagram with the prefix \"%1\"; the computer sends \"V2\""_s.arg(
            QString::fromLatin1(prefix));
    return u"link datagram without the prefix \"V2\": %1"_s.arg(
        unitframe::hex(datagram.first(std::min<qsizetype>(datagram.size(), 8))));
}

bool isLongTrackName(QByteArrayView message)
{
    // A C9 message is twelve bytes by its nibble; a C9 42 longer than that is let through, as the
    // layout keeps whole long track names.
    return message.size() > 12 && at(message, 0) == 0xC9 && at(message, 1) == 0x42;
}

std::optional<QString> framingViolation(QByteArrayView message)
{
    if (message.size() < 3)
        return u"message of %1 bytes; the shortest has 3: %2"_s.arg(message.size())
            .arg(unitframe::hex(message));
    // The low nibble counts data bytes; first byte, command and checksum add three, so C9 means 12
    // bytes and 00 means 3.
    const int count = at(message, 0) & 0x0F;
    if (message.size() == count + 3 || isLongTrackName(message))
        return std::nullopt;
    return u"count nibble %1 makes %2 bytes, the message has %3: %4"_s.arg(count)
        .arg(count + 3)
        .arg(message.size())
        .arg(unitframe::hex(message));
}

bool startsKnownMessage(QByteArrayView bytes)
{
    if (bytes.size() < 2)
        return false;
    // Both bytes must match one pair, so C0 with an unlisted command is as foreign as an unlisted
    // first byte.
    const std::pair start{at(bytes, 0), at(bytes, 1)};
    return std::find(sentByTheComputer.begin(), sentByTheComputer.end(), start) !=
           sentByTheComputer.end();
}

std::optional<QString> catalogueViolation(QByteArrayView content)
{
    if (!startsKnownMessage(content))
        return u"not a message the computer sends: %1"_s.arg(unitframe::hex(content));
    const quint8 first = at(content, 0);
    const quint8 command = at(content, 1);
    // A configuration write has no position byte; its block, address and value are checked
    // instead.
    if (first == 0x03)
        return configurationWriteViolation(content.sliced(2));
    // Two-byte content has no position byte and passes once its pair is listed.
    if (content.size() > 2)
        return positionViolation(first, command, at(content, 2));
    return std::nullopt;
}

QStringList managementViolations(QByteArrayView datagram)
{
    const QByteArrayView discovery("@ZRdev");
    const QByteArrayView addressed("@ZRMac");
    // Exactly "@ZRdev" gives no fault; any bytes after it give one.
    if (datagram == discovery)
        return {};
    if (datagram.startsWith(discovery))
        return {u"discovery request with %1 more bytes after \"@ZRdev\""_s.arg(datagram.size() -
                                                                               discovery.size())};
    if (!datagram.startsWith(addressed))
        return {u"management datagram that is neither \"@ZRdev\" nor \"@ZRMac\": %1"_s.arg(
            unitframe::hex(datagram.first(std::min<qsizetype>(datagram.size(), 16))))};
    // The command needs at least one byte after the six-byte prefix and six MAC bytes, so 12 bytes
    // or fewer is one fault.
    if (datagram.size() <= addressed.size() + 6)
        return {u"addressed command of %1 bytes, without a MAC address and command bytes"_s.arg(
            datagram.size())};
    // The MAC bytes are not compared with any unit here; the first command byte picks the form: 01
    // IP address, 02 role, 03 name.
    const QByteArrayView command = datagram.sliced(addressed.size() + 6);
    switch (at(command, 0)) {
    case 0x01:
        return ipViolations(command);
    case 0x02:
        return roleViolations(command);
    case 0x03:
        return nameViolations(command);
    default:
        return {u"addressed command with unknown command bytes %1"_s.arg(unitframe::hex(command))};
    }
}

} // namespace unitrules
