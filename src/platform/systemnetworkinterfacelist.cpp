#include "systemnetworkinterfacelist.h"

#include <QNetworkInterface>

namespace {

QHostAddress firstIpv4Address(const QNetworkInterface &networkInterface)
{
    const QList<QNetworkAddressEntry> entries = networkInterface.addressEntries();
    for (const QNetworkAddressEntry &entry : entries) {
        if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
            return entry.ip();
    }
    return {};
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
