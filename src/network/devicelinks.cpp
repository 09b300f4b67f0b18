#include "devicelinks.h"

#include "dialogprovider.h"
#include "faultguard.h"
#include "linkdatagram.h"
#include "replywaits.h"
#include "trafficmonitor.h"
#include "udplogline.h"
#include "v2serial.h"

#include <QNetworkDatagram>

#include <stdexcept>

#ifdef Q_OS_UNIX
#include <netinet/in.h>
#include <sys/socket.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// The units sit a few routers away at most; datagrams to them must not roam further.
// Qt sets the hop limit of multicasts only, so unicasts and broadcasts get it from
// the socket itself.
void applySocketSettings(QUdpSocket &socket)
{
    socket.setSocketOption(QAbstractSocket::MulticastTtlOption, DeviceLinks::hopLimit);
    socket.setSocketOption(QAbstractSocket::MulticastLoopbackOption, 0);
#ifdef Q_OS_UNIX
    const int hops = DeviceLinks::hopLimit;
    ::setsockopt(int(socket.socketDescriptor()), IPPROTO_IP, IP_TTL, &hops, sizeof hops);
#endif
}

bool isBound(const QUdpSocket &socket)
{
    return socket.state() == QAbstractSocket::BoundState;
}

} // namespace

DeviceLinks::DeviceLinks(TrafficMonitor &monitor, ReplyWaits &waits, V2Serial &serial,
                         DialogProvider &dialogs, FaultGuard &faults,
                         const NetworkEndpoints &endpoints, const NetworkInterfaceList &interfaces,
                         QObject *parent)
    : QObject(parent), m_monitor(monitor), m_waits(waits), m_serial(serial), m_dialogs(dialogs),
      m_endpoints(endpoints), m_interfaces(interfaces)
{
    connect(&m_management, &QUdpSocket::readyRead, this,
            faults.guard(this, &DeviceLinks::readManagement));
    connect(&m_link, &QUdpSocket::readyRead, this, faults.guard(this, &DeviceLinks::readLink));
    connect(&m_management, &QUdpSocket::errorOccurred, this,
            faults.guard([this] { logError(m_management, u"UDP1 Error: "_s); }));
    connect(&m_link, &QUdpSocket::errorOccurred, this,
            faults.guard([this] { logError(m_link, u"UDP_rs422 Error: "_s); }));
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
    if (m_management.bind(QHostAddress::AnyIPv4, m_endpoints.replyPort))
        applySocketSettings(m_management);
}

void DeviceLinks::Chkconnect()
{
    if (isBound(m_management)) {
        const QHostAddress local =
            m_state.iface ? m_state.iface->address : m_interfaces.defaultAddress();
        m_log.addLine(u"UDP1 connected to "_s + local.toString() + u'-' +
                      QString::number(m_management.localPort()));
    } else {
        m_log.addLine(u"UDP1 connection failed!"_s);
    }
}

void DeviceLinks::Tx_udp(const QByteArray &payload)
{
    if (payload.size() > maxManagementPayload)
        m_dialogs.showMessage(QString::fromLatin1(oversizeMessage));
    QNetworkDatagram datagram(payload, m_endpoints.broadcastAddress, m_endpoints.managementPort);
    // A broadcast to 255.255.255.255 leaves by the default route unless told otherwise.
    if (m_state.iface)
        datagram.setInterfaceIndex(uint(m_state.iface->index));
    m_management.writeDatagram(datagram);
    if (m_windowShowing)
        udpdisplay(payload, m_endpoints.broadcastAddress, m_endpoints.managementPort, u"UDP1 Tx"_s);
    m_monitor.Disp_string(payload);
    m_target1 = m_state.tcount + replyWatchDelay;
}

bool DeviceLinks::macwrite(const QByteArray &command, int unit)
{
    if (command.size() > maxManagementPayload)
        m_dialogs.showMessage(QString::fromLatin1(oversizeMessage));
    if (!fconnected(unit)) {
        m_dialogs.showMessage(QString::fromLatin1(notSelectedMessage));
        return false;
    }
    Tx_udp("@ZRMac" + m_state.mac(unit) + command);
    return true;
}

void DeviceLinks::v2write(const QByteArray &message)
{
    m_monitor.Disp_string(message);
    if (m_serial.serialopen()) {
        m_serial.write(message);
        m_waits.setWaitack(ReplyWaits::armed);
        return;
    }
    if (!m_state.fv2udp)
        return;
    const QByteArray datagram = linkdatagram::wrap(message);
    const auto port = quint16(m_state.V2_port);
    if (message.size() > maxDeviceMessage)
        m_dialogs.showMessage(QString::fromLatin1(oversizeMessage));
    if (!isBound(m_link))
        return;
    // The slave first, so that the master, which paces the pair, hears it last.
    if (m_fconnected[1]) {
        const QHostAddress slave(m_state.address(1));
        m_link.writeDatagram(datagram, slave, port);
        m_waits.setWaitack2(ReplyWaits::armed);
        if (m_windowShowing)
            udpdisplay(datagram, slave, port, u"UDP_rs422 S Tx"_s);
    }
    if (m_fconnected[0]) {
        const QHostAddress master(m_state.address(0));
        m_link.writeDatagram(datagram, master, port);
        m_waits.setWaitack(ReplyWaits::armed);
        if (m_windowShowing)
            udpdisplay(datagram, master, port, u"UDP_rs422 M Tx"_s);
    }
}

void DeviceLinks::v2udp_connect(int unit)
{
    if (unit < 0 || unit >= LinkState::unitCount)
        throw std::out_of_range("unit " + std::to_string(unit));
    m_link.close();
    // Reusable, so that a simulated unit on its own loopback address of this host may
    // hold the same port; the kernel hands each socket the datagrams for its address.
    if (!m_link.bind(QHostAddress::AnyIPv4, quint16(m_state.V2_port),
                     QAbstractSocket::ReuseAddressHint))
        return;
    applySocketSettings(m_link);
    m_fconnected[std::size_t(unit)] = true;
    emit unitConnected(unit);
}

void DeviceLinks::replyWatchTick()
{
    ++m_state.tcount;
    if (m_state.tcount > replyWatchStart && m_state.tcount == m_target1) {
        m_log.addLine(QString::fromLatin1(noReplyLine));
        m_target1 = 0;
    }
}

void DeviceLinks::readManagement()
{
    while (m_management.hasPendingDatagrams()) {
        m_target1 = 0;
        const QNetworkDatagram datagram = m_management.receiveDatagram();
        if (m_windowShowing)
            udpdisplay(datagram.data(), datagram.senderAddress(), quint16(datagram.senderPort()),
                       u"udp1 Rx"_s);
        emit managementDatagramArrived(datagram.data(), datagram.senderAddress().toString());
    }
}

void DeviceLinks::readLink()
{
    while (m_link.hasPendingDatagrams()) {
        m_target1 = 0;
        const QNetworkDatagram datagram = m_link.receiveDatagram();
        udp2parse(datagram.data(), datagram.senderAddress(), quint16(datagram.senderPort()));
    }
}

void DeviceLinks::udp2parse(const QByteArray &datagram, const QHostAddress &source,
                            quint16 sourcePort)
{
    if (m_windowShowing)
        udpdisplay(datagram, source, sourcePort, u"UDP_rs422 Rx"_s);
    const std::optional<QByteArray> message = linkdatagram::message(datagram);
    if (!message)
        return;
    emit messageArrived(*message);
    // Only a selected unit's own answer ends its wait.
    if (isUnitAddress(0, source))
        m_waits.setWaitack(0);
    else if (isUnitAddress(1, source))
        m_waits.setWaitack2(0);
}

void DeviceLinks::serialMessage(const QByteArray &message)
{
    m_waits.setWaitack(0);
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

void DeviceLinks::logError(const QUdpSocket &socket, const QString &prefix)
{
    m_log.addLine(udplogline::error(prefix, socket.error()));
}
