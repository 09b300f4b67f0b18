#include "systemnetworkinterfacelist.h"

#include <QNetworkInterface>
#include <QUdpSocket>

#include <gtest/gtest.h>

namespace {

TEST(SystemNetworkInterfaceList, TheDefaultAddressIsAnIpv4AddressOfThisComputer)
{
    const QHostAddress address = SystemNetworkInterfaceList().defaultAddress();
    EXPECT_EQ(address.protocol(), QAbstractSocket::IPv4Protocol)
        << address.toString().toStdString();
    if (address.isLoopback())
        return;
    // An address of an interface that is up: the one the system would send from.
    bool onAnUpInterface = false;
    for (const QNetworkInterface &networkInterface : QNetworkInterface::allInterfaces()) {
        for (const QNetworkAddressEntry &entry : networkInterface.addressEntries())
            onAnUpInterface |=
                entry.ip() == address && networkInterface.flags().testFlag(QNetworkInterface::IsUp);
    }
    EXPECT_TRUE(onAnUpInterface) << address.toString().toStdString();

    // Qt's own socket, connected the same way (which sends nothing), agrees.
    QUdpSocket socket;
    socket.connectToHost(QHostAddress(QHostAddress::Broadcast), 10004);
    ASSERT_TRUE(socket.waitForConnected(1000)) << socket.errorString().toStdString();
    EXPECT_EQ(socket.localAddress(), address);
}

} // namespace
