#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>

// The computer's network interfaces, in the order the system lists them, each with
// its IPv4 address and the index by which datagrams are sent out through it.
class NetworkInterfaceList
{
public:
    struct Interface
    {
        QString name;
        // Null when the interface has no IPv4 address.
        QHostAddress address;
        // 0 when the system gives none.
        int index = 0;
        // The IPv4 network's prefix length (24 for 255.255.255.0); -1 when unknown.
        int prefixLength = -1;
    };

    virtual ~NetworkInterfaceList() = default;
    virtual QList<Interface> interfaces() const = 0;
    // The address of the interface the system sends through when none is chosen.
    virtual QHostAddress defaultAddress() const = 0;
};
