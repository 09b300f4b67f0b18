#include "systemnetworkinterfacelist.h"

#include "networkendpoints.h"

#include <QNetworkInterface>

#include <optional>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A UDP socket descriptor, closed on every way out.
class UdpDescriptor
{
public:
    UdpDescriptor() : m_descriptor(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {}
    ~UdpDescriptor()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    UdpDescriptor(const UdpDescriptor &) = delete;
    UdpDescriptor &operator=(const UdpDescriptor &) = delete;

    int get() const { return m_descriptor; }

private:
    int m_descriptor;
};

// The local address the system would send from to reach `destination`. A UDP connect()
// only picks the route and the source address; nothing is sent.
std::optional<QHostAddress> sourceAddressFor(const QHostAddress &destination, quint16 port)
{
    const UdpDescriptor udp;
    if (udp.get() < 0)
        return std::nullopt;
    // Without it the system refuses to connect to a broadcast address.
    const int broadcast = 1;
    if (::setsockopt(udp.get(), SOL_SOCKET, SO_BROADCAST, &broadcast, sizeof broadcast) != 0)
        return std::nullopt;
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(port);
    remote.sin_addr.s_addr = htonl(destination.toIPv4Address());
    if (::connect(udp.get(), reinterpret_cast<const sockaddr *>(&remote), sizeof remote) != 0)
        return std::nullopt;
    sockaddr_in local{};
    socklen_t length = sizeof local;
    if (::getsockname(udp.get(), reinterpret_cast<sockaddr *>(&local), &length) != 0 ||
        local.sin_family != AF_INET)
        return std::nullopt;
    const QHostAddress address(ntohl(local.sin_addr.s_addr));
    if (address == QHostAddress(QHostAddress::AnyIPv4))
        return std::nullopt;
    return address;
}

QHostAddress firstIpv4Address(const QNetworkInterface &networkInterface)
{
    const QList<QNetworkAddressEntry> entries = networkInterface.addressEntries();
    for (const QNetworkAddressEntry &entry : entries) {
        if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
            return entry.ip();
    }
    return {};
}

QHostAddress firstUpInterfaceAddress()
{
    const QList<QNetworkInterface> all = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &networkInterface : all) {
        const auto flags = networkInterface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) ||
            flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        const QHostAddress address = firstIpv4Address(networkInterface);
        if (!address.isNull())
            return address;
    }
    return QHostAddress(QHostAddress::LocalHost);
}

} // namespace

QList<NetworkInterfaceList::Interface> SystemNetworkInterfaceList::interfaces() const
{
    QList<Interface> found;
    const QList<QNetworkInterface> all = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &networkInterface : all)
        found.append({networkInterface.humanReadableName(), firstIpv4Address(networkInterface),
                      networkInterface.index()});
    return found;
}

QHostAddress SystemNetworkInterfaceList::defaultAddress() const
{
    // Discovery leaves by the route the system picks for 255.255.255.255. Where that has
    // none, a documentation address, used on no network, finds the default route.
    constexpr quint16 discardPort = 9;
    if (const auto address = sourceAddressFor(QHostAddress(QHostAddress::Broadcast),
                                              NetworkEndpoints::unitManagementPort))
        return *address;
    if (const auto address = sourceAddressFor(QHostAddress(u"198.51.100.1"_s), discardPort))
        return *address;
    return firstUpInterfaceAddress();
}
