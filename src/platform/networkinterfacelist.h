#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>

// The computer's network interfaces, in the order the system lists them, each with
// the IPv4 address a socket binds to in order to use it.
class NetworkInterfaceList
{
public:
    struct Interface
    {
        QString name;
        // Null when the interface has no IPv4 address.
        QHostAddress address;
    };

    virtual ~NetworkInterfaceList() = default;
    virtual QList<Interface> interfaces() const = 0;
    // The address of the interface the system sends through when none is chosen.
    virtual QHostAddress defaultAddress() const = 0;
};
