#include "platform/systemnetworkinterfacelist.h"

#include "platform/networkendpoints.h"

#include <QNetworkInterface>
#include <QNetworkProxy>
#include <QUdpSocket>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The local address the system would send from to reach `destination`. Connecting a UDP
// socket only picks the route and the source address; nothing is sent.
std::optional<QHostAddress> sourceAddressFor(const QHostAddress &destination, quint16 port)
{
    QUdpSocket probe;
    // No proxy ever stands between the computer and its own network.
    probe.setProxy(QNetworkProxy::NoProxy);
    probe.connectToHost(destination, port);
    // A UDP connect completes at once or not at all.
    if (!probe.waitForConnected(0) && probe.state() != QAbstractSocket::ConnectedState)
        return std::nullopt;
    const QHostAddress address = probe.localAddress();
    if (address.isNull() || address == QHostAddress(QHostAddress::AnyIPv4))
        return std::nullopt;
    return address;
}

std::optional<QNetworkAddressEntry> firstIpv4Entry(const QNetworkInterface &networkInterface)
{
    const QList<QNetworkAddressEntry> entries = networkInterface.addressEntries();
    for (const QNetworkAddressEntry &entry : entries) {
        if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
            return entry;
    }
    return std::nullopt;
}

QHostAddress firstIpv4Address(const QNetworkInterface &networkInterface)
{
    const std::optional<QNetworkAddressEntry> entry = firstIpv4Entry(networkInterface);
    return entry ? entry->ip() : QHostAddress();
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
    for (const QNetworkInterface &networkInterface : all) {
        const std::optional<QNetworkAddressEntry> entry = firstIpv4Entry(networkInterface);
        found.append({networkInterface.humanReadableName(), entry ? entry->ip() : QHostAddress(),
                      networkInterface.index(), entry ? entry->prefixLength() : -1});
    }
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
