#include "network/managementlink.h"

#include "monitor/trafficmonitor.h"
#include "network/commslogmodel.h"
#include "network/linkstate.h"
#include "network/udplogline.h"
#include "platform/dialogprovider.h"
#include "platform/faultguard.h"

using namespace Qt::StringLiterals;

namespace {

QString maskText(int prefixLength)
{
    const quint32 mask = prefixLength <= 0 ? 0u : ~0u << (32 - std::min(prefixLength, 32));
    return QHostAddress(mask).toString();
}

} // namespace

ManagementLink::ManagementLink(TrafficMonitor &monitor, DialogProvider &dialogs, FaultGuard &faults,
                               const NetworkEndpoints &endpoints,
                               const NetworkInterfaceList &interfaces, CommsLogModel &log,
                               const LinkState &units, QObject *parent)
    : QObject(parent), m_monitor(monitor), m_dialogs(dialogs), m_endpoints(endpoints),
      m_interfaces(interfaces), m_log(log), m_units(units)
{
    connect(&m_transport, &UdpTransport::datagramArrived, this,
            faults.guard(this, &ManagementLink::arrived));
    connect(&m_transport, &UdpTransport::datagramDropped, this, &ManagementLink::heardDatagram);
    connect(&m_transport, &UdpTransport::errorOccurred, this,
            faults.guard([this](QAbstractSocket::SocketError error) {
                m_log.addLine(udplogline::error(u"UDP1 Error: "_s, error));
            }));
}

void ManagementLink::open()
{
    m_iface.reset();
    bind();
    Chkconnect();
}

void ManagementLink::setInterface(
    const std::optional<NetworkInterfaceList::Interface> &networkInterface)
{
    m_iface = networkInterface;
    bind();
    Chkconnect();
}

void ManagementLink::bind()
{
    m_transport.close();
    // An interface without an address cannot be used.
    if (m_iface && m_iface->address.isNull())
        return;
    // Not shared: a second copy of the program must hear "Port in Use" instead of
    // splitting the units' replies with the first. Linux and macOS share no port unless
    // asked; on Windows Qt sets SO_EXCLUSIVEADDRUSE for this, since there a socket with
    // SO_REUSEADDR could otherwise take the port over.
    m_transport.bind(m_endpoints.replyPort, QAbstractSocket::DontShareAddress);
}

void ManagementLink::Chkconnect()
{
    if (m_transport.isBound()) {
        const QHostAddress local = m_iface ? m_iface->address : m_interfaces.defaultAddress();
        m_log.addLine(u"UDP1 connected to "_s + local.toString() + u'-' +
                      QString::number(m_transport.localPort()));
    } else {
        m_log.addLine(u"UDP1 connection failed!"_s);
    }
}

bool ManagementLink::Tx_udp(const QByteArray &payload)
{
    if (payload.size() > maxPayload)
        m_dialogs.showMessage(QString::fromLatin1(oversizeMessage));
    QNetworkDatagram datagram(payload, m_endpoints.broadcastAddress, m_endpoints.managementPort);
    // A broadcast to 255.255.255.255 leaves by the default route unless told otherwise.
    // Qt passes the interface with the datagram (IP_PKTINFO with sendmsg on Linux and
    // macOS, WSASendMsg on Windows), so the socket keeps hearing every address.
    if (m_iface)
        datagram.setInterfaceIndex(uint(m_iface->index));
    if (!m_transport.send(datagram))
        return false;
    if (m_windowShowing)
        display(payload, m_endpoints.broadcastAddress, m_endpoints.managementPort, u"UDP1 Tx"_s);
    m_monitor.Disp_string(payload);
    // A broadcast leaves by the interface in use, from its address.
    m_monitor.capture(WireMessage::datagram(
        WireMessage::Direction::Outbound, payload, interfaceInUse().address,
        m_transport.localPort(), m_endpoints.broadcastAddress, m_endpoints.managementPort));
    m_target1 = m_tcount + replyWatchDelay;
    return true;
}

void ManagementLink::replyWatchTick()
{
    ++m_tcount;
    if (m_tcount >= replyWatchFold) {
        m_tcount -= replyWatchFold / 2;
        if (m_target1 > 0)
            m_target1 -= replyWatchFold / 2;
    }
    if (m_tcount > replyWatchStart && m_tcount == m_target1) {
        m_log.addLine(QString::fromLatin1(noReplyLine));
        // The report keeps its wording; the interface, which shows when it is the wrong
        // one, goes on a line of its own just above it.
        m_log.addLine(u"The broadcast left on "_s + interfaceText());
        m_target1 = 0;
    }
}

NetworkInterfaceList::Interface ManagementLink::interfaceInUse() const
{
    if (m_iface)
        return *m_iface;
    const QHostAddress address = m_interfaces.defaultAddress();
    const QList<NetworkInterfaceList::Interface> all = m_interfaces.interfaces();
    for (const NetworkInterfaceList::Interface &candidate : all) {
        if (!candidate.address.isNull() && candidate.address.isEqual(address))
            return candidate;
    }
    return {QString(), address, 0, -1};
}

QString ManagementLink::interfaceText() const
{
    const NetworkInterfaceList::Interface used = interfaceInUse();
    QString text = used.name.isEmpty() ? u"the system's default interface"_s : used.name;
    text += u", address "_s + (used.address.isNull() ? u"none"_s : used.address.toString());
    if (used.prefixLength >= 0)
        text += u", mask "_s + maskText(used.prefixLength);
    return text;
}

QString ManagementLink::subnetNote(const QString &address) const
{
    const NetworkInterfaceList::Interface used = interfaceInUse();
    const QHostAddress unit(address);
    if (used.prefixLength < 0 || used.address.isNull() || unit.isNull() ||
        unit.protocol() != QAbstractSocket::IPv4Protocol ||
        unit.isInSubnet(used.address, used.prefixLength))
        return {};
    return u"%1 is not on the subnet of %2: this computer may not reach the unit. Choose "
           "another interface, or give the unit an address on this subnet."_s.arg(address,
                                                                                  interfaceText());
}

void ManagementLink::arrived(const QNetworkDatagram &datagram)
{
    m_target1 = 0;
    if (m_windowShowing)
        display(datagram.data(), datagram.senderAddress(), quint16(datagram.senderPort()),
                u"udp1 Rx"_s);
    emit datagramArrived(datagram.data(), datagram.senderAddress().toString());
}

void ManagementLink::display(const QByteArray &datagram, const QHostAddress &address, quint16 port,
                             const QString &label)
{
    m_log.addLine(udplogline::datagram(label, datagram, udplogline::shownAddress(address), port,
                                       m_units.address(0), m_units.address(1)));
}
