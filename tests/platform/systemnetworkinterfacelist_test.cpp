/*
 * Checks, against Qt's own interface list, that SystemNetworkInterfaceList::defaultAddress gives
 * an IPv4 address that is either loopback or held by an interface that is up.
 */
#include "platform/systemnetworkinterfacelist.h"

#include <QNetworkInterface>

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
}

} // namespace
