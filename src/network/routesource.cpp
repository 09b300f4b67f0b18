#include "network/routesource.h"

#include <QNetworkProxy>
#include <QUdpSocket>

namespace routesource {

QHostAddress toward(const QHostAddress &peer)
{
    if (peer.isNull())
        return {};
    QUdpSocket probe;
    probe.setProxy(QNetworkProxy::NoProxy);
    // Any port: a UDP connect only chooses the route.
    probe.connectToHost(peer, 9);
    if (probe.state() != QAbstractSocket::ConnectedState)
        return {};
    return probe.localAddress();
}

} // namespace routesource
