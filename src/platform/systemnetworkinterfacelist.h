#pragma once

#include "platform/networkinterfacelist.h"

// The interfaces the operating system reports now.
class SystemNetworkInterfaceList final : public NetworkInterfaceList
{
public:
    QList<Interface> interfaces() const override;
    // The local address the system would send the discovery broadcast from, which is
    // the default route's; without a route, the first interface that is up and not the
    // loopback; the loopback address when there is none.
    QHostAddress defaultAddress() const override;
};
