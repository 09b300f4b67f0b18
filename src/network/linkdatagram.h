#pragma once

#include <QByteArray>

#include <optional>

// The datagrams of the RS-422 link over the network: "V2" and one device message.
namespace linkdatagram {

// The most bytes taken after the prefix of a received datagram.
constexpr qsizetype maxMessageBytes = 20;

// Whether the datagram starts with "v2" in any letter case.
bool hasPrefix(QByteArrayView datagram);

// What goes out for a device message: always "V2" in capitals.
QByteArray wrap(QByteArrayView message);

// The device message of a received datagram: the bytes after a "v2" prefix in any
// letter case, at most 20 of them; nothing when the prefix is missing.
std::optional<QByteArray> message(QByteArrayView datagram);

} // namespace linkdatagram
