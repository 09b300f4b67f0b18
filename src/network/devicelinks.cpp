#include "network/devicelinks.h"

#include "monitor/trafficmonitor.h"
#include "network/discoveryreply.h"
#include "network/linkdatagram.h"
#include "network/udplogline.h"
#include "network/unitrole.h"
#include "platform/dialogprovider.h"
#include "platform/faultguard.h"
#include "protocol/messagesender.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

QString maskText(int prefixLength)
{
    const quint32 mask = prefixLength <= 0 ? 0u : ~0u << (32 - std::min(prefixLength, 32));
    return QHostAddress(mask).toString();
}

void checkUnit(int unit)
{
    if (unit < 0 || unit >= LinkState::unitCount)
        throw std::out_of_range("unit " + std::to_string(unit));
}

} // namespace

DeviceLinks::DeviceLinks(TrafficMonitor &monitor, DialogProvider &dialogs, FaultGuard &faults,
                         const NetworkEndpoints &endpoints, const NetworkInterfaceList &interfaces,
                         QObject *parent)
    : QObject(parent), m_monitor(monitor), m_dialogs(dialogs), m_endpoints(endpoints),
      m_interfaces(interfaces)
{
    connect(&m_management, &UdpTransport::datagramArrived, this,
            faults.guard(this, &DeviceLinks::managementArrived));
    connect(&m_link, &UdpTransport::datagramArrived, this,
            faults.guard(this, &DeviceLinks::linkArrived));
    // Any datagram answers a broadcast as far as the reply watch goes, one too long to
    // read as well.
    connect(&m_management, &UdpTransport::datagramDropped, this, [this] { m_target1 = 0; });
    connect(&m_link, &UdpTransport::datagramDropped, this, [this] { m_target1 = 0; });
    connect(&m_management, &UdpTransport::errorOccurred, this,
            faults.guard([this](QAbstractSocket::SocketError error) {
                m_log.addLine(udplogline::error(u"UDP1 Error: "_s, error));
            }));
    connect(&m_link, &UdpTransport::errorOccurred, this,
            faults.guard([this](QAbstractSocket::SocketError error) {
                m_log.addLine(udplogline::error(u"UDP_rs422 Error: "_s, error));
            }));
}

void DeviceLinks::setTransferRunning(bool running)
{
    if (running == m_transferRunning)
        return;
    m_transferRunning = running;
    emit transferRunningChanged(running);
}

QString DeviceLinks::unitName(int unit)
{
    return unitrole::name(unit);
}

DeviceLinks::Selection DeviceLinks::selectUnit(int index, const Unit &unit)
{
    checkUnit(index);
    const auto slot = std::size_t(index);
    // Port 0 would bind a random port: the indicator would turn green while no answer
    // could ever arrive.
    if (unit.port <= 0 || unit.port > 0xFFFF) {
        m_fconnected[slot] = false;
        m_log.addLine(u"The %1 unit at %2 (MAC %3) reported no link port; it is not selected"_s.arg(
            unitName(index), unit.address, unit.mac));
        return Selection::NoLinkPort;
    }
    m_state.V2_port = unit.port;
    m_state.V2_address[slot] = unit.address;
    m_state.macText[slot] = unit.mac;
    m_state.v2mac[slot] = DiscoveryReply::macBytes(unit.mac);
    m_state.fv2udp = true;
    return v2udp_connect(index) ? Selection::Connected : Selection::BindFailed;
}

bool DeviceLinks::unitsReachable() const
{
    return m_state.fv2udp && m_link.isBound() && (m_fconnected[0] || m_fconnected[1]);
}

void DeviceLinks::openManagement()
{
    m_state.iface.reset();
    bindManagement();
    Chkconnect();
}

void DeviceLinks::setInterface(
    const std::optional<NetworkInterfaceList::Interface> &networkInterface)
{
    m_state.iface = networkInterface;
    bindManagement();
    Chkconnect();
}

void DeviceLinks::bindManagement()
{
    m_management.close();
    // An interface without an address cannot be used.
    if (m_state.iface && m_state.iface->address.isNull())
        return;
    // Not shared: a second copy of the program must hear "Port in Use" instead of
    // splitting the units' replies with the first.
    m_management.bind(m_endpoints.replyPort, QAbstractSocket::DontShareAddress);
}

void DeviceLinks::Chkconnect()
{
    if (m_management.isBound()) {
        const QHostAddress local =
            m_state.iface ? m_state.iface->address : m_interfaces.defaultAddress();
        m_log.addLine(u"UDP1 connected to "_s + local.toString() + u'-' +
                      QString::number(m_management.localPort()));
    } else {
        m_log.addLine(u"UDP1 connection failed!"_s);
    }
}

bool DeviceLinks::Tx_udp(const QByteArray &payload)
{
    if (payload.size() > maxManagementPayload)
        m_dialogs.showMessage(QString::fromLatin1(oversizeMessage));
    QNetworkDatagram datagram(payload, m_endpoints.broadcastAddress, m_endpoints.managementPort);
    // A broadcast to 255.255.255.255 leaves by the default route unless told otherwise.
    if (m_state.iface)
        datagram.setInterfaceIndex(uint(m_state.iface->index));
    if (!m_management.send(datagram))
        return false;
    if (m_windowShowing)
        udpdisplay(payload, m_endpoints.broadcastAddress, m_endpoints.managementPort, u"UDP1 Tx"_s);
    m_monitor.Disp_string(payload);
    m_target1 = m_state.tcount + replyWatchDelay;
    return true;
}

bool DeviceLinks::macwrite(const QByteArray &command, int unit)
{
    if (command.size() > maxManagementPayload)
        m_dialogs.showMessage(QString::fromLatin1(oversizeMessage));
    if (!fconnected(unit)) {
        m_dialogs.showMessage(QString::fromLatin1(MessageSender::notSelectedMessage));
        return false;
    }
    // Any other length would shift every command byte into the wrong place.
    const QByteArray &mac = m_state.v2mac.at(std::size_t(unit));
    if (mac.size() != DiscoveryReply::macLength) {
        m_dialogs.showMessage(
            u"The %1 unit's MAC address \"%2\" does not give six bytes; nothing was sent."_s.arg(
                unitName(unit), m_state.macText.at(std::size_t(unit))));
        return false;
    }
    if (!Tx_udp("@ZRMac" + mac + command)) {
        m_dialogs.showMessage(u"The command for the %1 unit did not leave this computer: %2"_s.arg(
            unitName(unit), m_management.failure()));
        return false;
    }
    return true;
}

DeviceLinks::Delivery DeviceLinks::sendToUnits(const QByteArray &message)
{
    Delivery delivery;
    if (!m_state.fv2udp)
        return delivery;
    const QByteArray data = linkdatagram::wrap(message);
    const auto port = quint16(m_state.V2_port);
    if (message.size() > maxDeviceMessage)
        m_dialogs.showMessage(QString::fromLatin1(oversizeMessage));
    if (!m_link.isBound())
        return delivery;
    bool failed = false;
    // The slave first, so that the master, which paces the pair, hears it last.
    for (const int unit : {1, 0}) {
        if (!m_fconnected[std::size_t(unit)] || (m_soleUnit && *m_soleUnit != unit))
            continue;
        const QHostAddress address(m_state.V2_address[std::size_t(unit)]);
        if (!m_link.send(QNetworkDatagram(data, address, port))) {
            failed = true;
            continue;
        }
        delivery.reached[std::size_t(unit)] = true;
        if (m_windowShowing)
            udpdisplay(data, address, port, unit == 0 ? u"UDP_rs422 M Tx"_s : u"UDP_rs422 S Tx"_s);
    }
    // A pair that missed a message half holds a layout neither unit was given whole.
    delivery.whole = !failed && (delivery.reached[0] || delivery.reached[1]);
    return delivery;
}

bool DeviceLinks::v2udp_connect(int unit)
{
    checkUnit(unit);
    // Reusable, so that a simulated unit on its own loopback address of this host may
    // hold the same port; the kernel hands each socket the datagrams for its address.
    if (!m_link.bind(quint16(m_state.V2_port), QAbstractSocket::ReuseAddressHint)) {
        // Both units share the socket: neither can be reached now.
        disconnectUnits();
        return false;
    }
    m_fconnected[std::size_t(unit)] = true;
    return true;
}

void DeviceLinks::replyWatchTick()
{
    ++m_state.tcount;
    if (m_state.tcount >= replyWatchFold) {
        m_state.tcount -= replyWatchFold / 2;
        if (m_target1 > 0)
            m_target1 -= replyWatchFold / 2;
    }
    if (m_state.tcount > replyWatchStart && m_state.tcount == m_target1) {
        m_log.addLine(QString::fromLatin1(noReplyLine));
        // The report keeps its wording; the interface, which shows when it is the wrong
        // one, goes on a line of its own just above it.
        m_log.addLine(u"The broadcast left on "_s + interfaceText());
        m_target1 = 0;
    }
}

NetworkInterfaceList::Interface DeviceLinks::interfaceInUse() const
{
    if (m_state.iface)
        return *m_state.iface;
    const QHostAddress address = m_interfaces.defaultAddress();
    const QList<NetworkInterfaceList::Interface> all = m_interfaces.interfaces();
    for (const NetworkInterfaceList::Interface &candidate : all) {
        if (!candidate.address.isNull() && candidate.address.isEqual(address))
            return candidate;
    }
    return {QString(), address, 0, -1};
}

QString DeviceLinks::interfaceText() const
{
    const NetworkInterfaceList::Interface used = interfaceInUse();
    QString text = used.name.isEmpty() ? u"the system's default interface"_s : used.name;
    text += u", address "_s + (used.address.isNull() ? u"none"_s : used.address.toString());
    if (used.prefixLength >= 0)
        text += u", mask "_s + maskText(used.prefixLength);
    return text;
}

QString DeviceLinks::subnetNote(const QString &address) const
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

void DeviceLinks::managementArrived(const QNetworkDatagram &datagram)
{
    m_target1 = 0;
    if (m_windowShowing)
        udpdisplay(datagram.data(), datagram.senderAddress(), quint16(datagram.senderPort()),
                   u"udp1 Rx"_s);
    emit managementDatagramArrived(datagram.data(), datagram.senderAddress().toString());
}

void DeviceLinks::linkArrived(const QNetworkDatagram &datagram)
{
    m_target1 = 0;
    udp2parse(datagram.data(), datagram.senderAddress(), quint16(datagram.senderPort()));
}

void DeviceLinks::udp2parse(const QByteArray &datagram, const QHostAddress &source,
                            quint16 sourcePort)
{
    if (m_windowShowing)
        udpdisplay(datagram, source, sourcePort, u"UDP_rs422 Rx"_s);
    const std::optional<QByteArray> message = linkdatagram::message(datagram);
    if (!message)
        return;
    // Only a selected unit's own answer ends its wait. An answer to what was sent before
    // a sole unit was chosen still ends its wait, though what it says is not taken in.
    const bool fromMaster = isUnitAddress(0, source);
    const bool fromSlave = !fromMaster && isUnitAddress(1, source);
    if (!m_soleUnit || (*m_soleUnit == 0 ? fromMaster : fromSlave))
        emit messageArrived(*message);
    if (fromMaster)
        emit unitAnswered(0);
    else if (fromSlave)
        emit unitAnswered(1);
}

void DeviceLinks::serialMessage(const QByteArray &message)
{
    emit messageArrived(message);
}

bool DeviceLinks::isUnitAddress(int unit, const QHostAddress &address) const
{
    const QString &selected = m_state.address(unit);
    return !selected.isEmpty() &&
           QHostAddress(selected).isEqual(address, QHostAddress::ConvertV4MappedToIPv4);
}

void DeviceLinks::udpdisplay(const QByteArray &datagram, const QHostAddress &address, quint16 port,
                             const QString &label)
{
    QHostAddress shown = address;
    bool isIpv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIpv4);
    if (isIpv4)
        shown = QHostAddress(ipv4);
    m_log.addLine(udplogline::datagram(label, datagram, shown.toString(), port, m_state.address(0),
                                       m_state.address(1)));
}
