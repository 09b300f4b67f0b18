#pragma once

#include <QUdpSocket>

#include <optional>

// The socket settings that Qt has no option for, or whose Qt option means different
// things on different systems.
namespace udpsocketoptions {

// The hop limit (IPv4 time to live) of the unicasts and broadcasts that the bound
// `socket` sends; Qt's MulticastTtlOption covers multicasts only.
bool setHopLimit(QUdpSocket &socket, int hops);
std::optional<int> hopLimit(const QUdpSocket &socket);

// How to bind a port on every address so that a socket bound to one address of this
// host (a simulated unit on 127.0.0.x) may take the same port, while a second socket on
// every address is refused.
QAbstractSocket::BindMode sharedWithOneAddress();

} // namespace udpsocketoptions
