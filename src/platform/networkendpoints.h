#pragma once

#include <QHostAddress>

// Where management datagrams go and come from. The program uses the units' own
// values; tests put loopback addresses and free ports in their place.
struct NetworkEndpoints
{
    static constexpr quint16 unitManagementPort = 10004;
    static constexpr quint16 localManagementPort = 10008;

    QHostAddress broadcastAddress{QHostAddress::Broadcast};
    // The port the units listen on for discovery and addressed commands.
    quint16 managementPort = unitManagementPort;
    // The port the program sends management datagrams from and hears replies on.
    quint16 replyPort = localManagementPort;
};
