#pragma once

#include <QHostAddress>

// The address of this computer that datagrams to a peer leave from, which a socket
// bound to every address does not tell.
namespace routesource {

// Asks the system's routing by connecting a UDP socket, which sends nothing; a null
// address when there is no route.
QHostAddress toward(const QHostAddress &peer);

} // namespace routesource
