#include "platform/udpsocketoptions.h"

#include <netinet/in.h>
#include <sys/socket.h>

namespace udpsocketoptions {

bool setHopLimit(QUdpSocket &socket, int hops)
{
    return ::setsockopt(int(socket.socketDescriptor()), IPPROTO_IP, IP_TTL, &hops, sizeof hops) ==
           0;
}

std::optional<int> hopLimit(const QUdpSocket &socket)
{
    int hops = 0;
    socklen_t size = sizeof hops;
    if (::getsockopt(int(socket.socketDescriptor()), IPPROTO_IP, IP_TTL, &hops, &size) != 0)
        return std::nullopt;
    return hops;
}

// SO_REUSEADDR: Linux and macOS let a socket on one address bind beside one on every
// address only when both set it. On UDP it would also let a second socket on every
// address share the port; the management port, bound exclusively, is where a second
// copy of the program is refused.
QAbstractSocket::BindMode sharedWithOneAddress()
{
    return QAbstractSocket::ReuseAddressHint;
}

} // namespace udpsocketoptions
