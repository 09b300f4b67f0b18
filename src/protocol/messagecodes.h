#pragma once

#include <QByteArray>

#include <initializer_list>

// The bytes that open the layout messages: a first byte (group C, the data count in
// its low nibble) and a command byte. Named once, so that the transfer, the Test key
// and the read-back requests say what they send.
namespace messagecodes {

// First bytes: group C with no, one or nine data bytes.
inline constexpr quint8 noData = 0xC0;
inline constexpr quint8 oneDataByte = 0xC1;
inline constexpr quint8 nineDataBytes = 0xC9;

// C0 commands.
inline constexpr quint8 connectionTest = 0x4A;
inline constexpr quint8 layoutStart = 0x40;
inline constexpr quint8 layoutEnd = 0x46;
inline constexpr quint8 safeFlagsRequest = 0x53;
inline constexpr quint8 printMasterFlagsRequest = 0x54;

// C9 commands: the layout's data.
inline constexpr quint8 stemName = 0x41;
inline constexpr quint8 trackName = 0x42;
inline constexpr quint8 stemTracks = 0x43;
inline constexpr quint8 safeBits = 0x44;
inline constexpr quint8 printMasterBits = 0x45;
inline constexpr quint8 unit1Slots = 0x47;
inline constexpr quint8 unit2Slots = 0x48;
inline constexpr quint8 continuationLinks = 0x49;

// C1 commands: the read's requests.
inline constexpr quint8 stemNameRequest = 0x51;
inline constexpr quint8 trackRequest = 0x52;

// The message of these bytes, before its checksum.
inline QByteArray bytes(std::initializer_list<quint8> values)
{
    QByteArray message;
    for (const quint8 value : values)
        message.append(char(value));
    return message;
}

} // namespace messagecodes
