#include "platform/udpsocketoptions.h"

#include <winsock2.h>
#include <ws2tcpip.h>

namespace udpsocketoptions {

bool setHopLimit(QUdpSocket &socket, int hops)
{
    const DWORD value = DWORD(hops);
    return ::setsockopt(SOCKET(socket.socketDescriptor()), IPPROTO_IP, IP_TTL,
                        reinterpret_cast<const char *>(&value), sizeof value) == 0;
}

std::optional<int> hopLimit(const QUdpSocket &socket)
{
    DWORD hops = 0;
    int size = sizeof hops;
    if (::getsockopt(SOCKET(socket.socketDescriptor()), IPPROTO_IP, IP_TTL,
                     reinterpret_cast<char *>(&hops), &size) != 0)
        return std::nullopt;
    return int(hops);
}

// No option at all (Qt's ShareAddress sets nothing on Windows): Windows lets a socket
// bound to one address join a port held on every address by the same user, and refuses
// a second socket on every address. SO_REUSEADDR (ReuseAddressHint) would instead let
// any later socket take the port over, a second copy of the program included.
QAbstractSocket::BindMode sharedWithOneAddress()
{
    return QAbstractSocket::ShareAddress;
}

} // namespace udpsocketoptions
