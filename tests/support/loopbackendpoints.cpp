/*
 * Builds loopback endpoints from ports that the system hands out on bind. A port is only known to
 * be free at the moment it is probed, because the probe socket closes on return.
 */
#include "tests/support/loopbackendpoints.h"

#include <QUdpSocket>

quint16 freeUdpPort()
{
    QUdpSocket probe;
    // 0 stands for "no port found".
    if (!probe.bind(QHostAddress::AnyIPv4, 0))
        return 0;
    return probe.localPort();
}

NetworkEndpoints loopbackEndpoints()
{
    NetworkEndpoints endpoints;
    endpoints.broadcastAddress = QHostAddress(QHostAddress::LocalHost);
    endpoints.managementPort = freeUdpPort();
    endpoints.replyPort = freeUdpPort();
    return endpoints;
}
