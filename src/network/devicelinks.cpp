#include "network/devicelinks.h"

#include "monitor/trafficmonitor.h"
#include "network/discoveryreply.h"
#include "network/linkdatagram.h"
#include "network/routesource.h"
#include "network/udplogline.h"
#include "network/unitrole.h"
#include "platform/dialogprovider.h"
#include "platform/faultguard.h"
#include "platform/udpsocketoptions.h"
#include "protocol/messagesender.h"

#include <QScopeGuard>

#include <stdexcept>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

void checkUnit(int unit)
{
    if (unit < 0 || unit >= LinkState::unitCount)
        throw std::out_of_range("unit " + std::to_string(unit));
}

} // namespace

DeviceLinks::DeviceLinks(TrafficMonitor &monitor, DialogProvider &dialogs, FaultGuard &faults,
                         const NetworkEndpoints &endpoints, const NetworkInterfaceList &interfaces,
                         QObject *parent)
    : QObject(parent), m_monitor(monitor), m_dialogs(dialogs),
      m_management(monitor, dialogs, faults, endpoints, interfaces, m_log, m_state)
{
    connect(&m_link, &UdpTransport::datagramArrived, this,
            faults.guard(this, &DeviceLinks::linkArrived));
    connect(&m_link, &UdpTransport::datagramDropped, &m_management, &ManagementLink::heardDatagram);
    connect(&m_link, &UdpTransport::errorOccurred, this,
            faults.guard([this](QAbstractSocket::SocketError error) {
                m_log.addLine(udplogline::error(u"UDP_rs422 Error: "_s, error));
            }));
}

void DeviceLinks::setWindowShowing(bool showing)
{
    m_windowShowing = showing;
    m_management.setWindowShowing(showing);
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
    m_localAddress[slot] = routesource::toward(QHostAddress(unit.address));
    return v2udp_connect(index) ? Selection::Connected : Selection::BindFailed;
}

bool DeviceLinks::unitsReachable() const
{
    return m_state.fv2udp && m_link.isBound() && (m_fconnected[0] || m_fconnected[1]);
}

bool DeviceLinks::macwrite(const QByteArray &command, int unit)
{
    if (command.size() > ManagementLink::maxPayload)
        m_dialogs.showMessage(QString::fromLatin1(ManagementLink::oversizeMessage));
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
    if (!m_management.Tx_udp("@ZRMac" + mac + command)) {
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
        m_dialogs.showMessage(QString::fromLatin1(ManagementLink::oversizeMessage));
    if (!m_link.isBound())
        return delivery;
    bool failed = false;
    // The slave first, so that the master, which paces the pair, hears it last.
    for (const int unit : {1, 0}) {
        if (!m_fconnected[std::size_t(unit)])
            continue;
        const QHostAddress address(m_state.V2_address[std::size_t(unit)]);
        if (!m_link.send(QNetworkDatagram(data, address, port))) {
            failed = true;
            continue;
        }
        delivery.reached[std::size_t(unit)] = true;
        // The monitor shows the message once; the capture has each datagram.
        m_monitor.capture(WireMessage::datagram(WireMessage::Direction::Outbound, data,
                                                m_localAddress[std::size_t(unit)],
                                                m_link.localPort(), address, port));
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
    // Shared with sockets on one address, so that a simulated unit on its own loopback
    // address of this host may hold the same port; the system hands each socket the
    // datagrams for its address. What that takes differs by system (see there).
    if (!m_link.bind(quint16(m_state.V2_port), udpsocketoptions::sharedWithOneAddress())) {
        // Both units share the socket: neither can be reached now.
        disconnectUnits();
        return false;
    }
    m_fconnected[std::size_t(unit)] = true;
    return true;
}

void DeviceLinks::linkArrived(const QNetworkDatagram &datagram)
{
    m_management.heardDatagram();
    udp2parse(datagram.data(), datagram.senderAddress(), quint16(datagram.senderPort()),
              datagram.destinationAddress());
}

void DeviceLinks::udp2parse(const QByteArray &datagram, const QHostAddress &source,
                            quint16 sourcePort, const QHostAddress &destination)
{
    if (m_windowShowing)
        udpdisplay(datagram, source, sourcePort, u"UDP_rs422 Rx"_s);
    const std::optional<QByteArray> message = linkdatagram::message(datagram);
    if (!message)
        return;
    // Only a selected unit's own answer ends its wait.
    const bool fromMaster = isUnitAddress(0, source);
    const bool fromSlave = !fromMaster && isUnitAddress(1, source);
    // Unknown for a stranger when the system did not say it.
    QHostAddress local = destination;
    if (local.isNull() && (fromMaster || fromSlave))
        local = m_localAddress[fromMaster ? 0 : 1];
    const WireMessage wire = WireMessage::datagram(WireMessage::Direction::Inbound, datagram, local,
                                                   m_link.localPort(), source, sourcePort);
    {
        // Restored as it was, should a dialog's event loop take the next datagram in.
        const std::optional<int> sender = fromMaster  ? std::optional<int>(0)
                                          : fromSlave ? std::optional<int>(1)
                                                      : std::nullopt;
        const auto restore = qScopeGuard(
            [this, outer = std::exchange(m_answeringUnit, sender)] { m_answeringUnit = outer; });
        emit messageArrived(*message, wire);
    }
    if (fromMaster)
        emit unitAnswered(0);
    else if (fromSlave)
        emit unitAnswered(1);
}

void DeviceLinks::serialMessage(const QByteArray &message)
{
    emit messageArrived(message, WireMessage::serial(WireMessage::Direction::Inbound, message));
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
    m_log.addLine(udplogline::datagram(label, datagram, udplogline::shownAddress(address), port,
                                       m_state.address(0), m_state.address(1)));
}
