#pragma once

#include "platform/networkinterfacelist.h"

// The network interfaces a test says the computer has: by default the loopback only.
class FixedNetworkInterfaceList final : public NetworkInterfaceList
{
public:
    QList<Interface> interfaces() const override { return listed; }
    QHostAddress defaultAddress() const override { return defaultInterfaceAddress; }

    QList<Interface> listed{{QStringLiteral("lo"), QHostAddress(QHostAddress::LocalHost), 1, 8}};
    QHostAddress defaultInterfaceAddress{QHostAddress::LocalHost};
};
