/*
 * Receives each management datagram on the shared discovery port, logs it in hex with up to its
 * first six characters, counts every fault unitrules finds in it and then hands the same datagram
 * and sender to each registered unit in the order they were added. A unit added later only sees
 * datagrams read after it was added.
 */
#include "tools/unitsim/simulatorhost.h"

#include "tools/unitsim/simulatedunit.h"
#include "tools/unitsim/unitframe.h"
#include "tools/unitsim/unitrules.h"

#include <QNetworkDatagram>

using namespace Qt::StringLiterals;

SimulatorHost::SimulatorHost(quint16 discoveryPort, QObject *parent)
    : QObject(parent), m_discoveryPort(discoveryPort)
{
    connect(&m_socket, &QUdpSocket::readyRead, this, &SimulatorHost::readDatagrams);
}

bool SimulatorHost::start()
{
    // ShareAddress with ReuseAddressHint lets other processes bind the same port as well; on
    // failure errorString() gives the socket's reason.
    return m_socket.bind(QHostAddress::AnyIPv4, m_discoveryPort,
                         QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint);
}

void SimulatorHost::readDatagrams()
{
    // Drains every queued datagram, since one readyRead can stand for several.
    while (m_socket.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket.receiveDatagram();
        emit logLine(u"[host] in    %1:%2 management %3 \"%4\""_s.arg(
            datagram.senderAddress().toString(), QString::number(datagram.senderPort()),
            unitframe::hex(datagram.data()), QString::fromLatin1(datagram.data()).left(6)));
        // A datagram can carry several faults; each adds one to the count and one log line, and
        // the units still get the datagram.
        for (const QString &wrong : unitrules::managementViolations(datagram.data())) {
            ++m_violations;
            emit logLine(u"[host] in    %1:%2 VIOLATION: %3"_s.arg(
                datagram.senderAddress().toString(), QString::number(datagram.senderPort()),
                wrong));
        }
        for (SimulatedUnit *unit : std::as_const(m_units))
            unit->handleManagement(datagram.data(), datagram.senderAddress());
    }
}
