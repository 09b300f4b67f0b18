#pragma once

#include "commslogmodel.h"
#include "linkstate.h"
#include "messagesender.h"
#include "networkendpoints.h"

#include <QObject>
#include <QUdpSocket>

class DialogProvider;
class FaultGuard;
class ReplyWaits;
class TrafficMonitor;
class V2Serial;

// The single path by which device messages leave the program, and the two UDP sockets
// the units are reached through: the management socket, which broadcasts discovery
// and addressed commands and hears the replies, and the link socket, which carries
// "V2" and one device message to and from each selected unit. While a serial port is
// open, device messages take it instead of the network.
class DeviceLinks final : public QObject, public MessageSender
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DeviceLinks)

public:
    static constexpr int hopLimit = 24;
    // Above these lengths a datagram draws a warning, and is sent all the same.
    static constexpr qsizetype maxManagementPayload = 300;
    static constexpr qsizetype maxDeviceMessage = 1500;
    // A broadcast is reported unanswered on this tick after it.
    static constexpr int replyWatchDelay = 4;
    // No report before the watch has counted past this many ticks.
    static constexpr int replyWatchStart = 10;

    static constexpr auto noReplyLine =
        "Error: 00 - No Reply, try different network interface or set subnet address";
    static constexpr auto oversizeMessage = " UDP Datagram to Log";
    static constexpr auto notSelectedMessage = "Not Selected";

    DeviceLinks(TrafficMonitor &monitor, ReplyWaits &waits, V2Serial &serial,
                DialogProvider &dialogs, FaultGuard &faults, const NetworkEndpoints &endpoints,
                const NetworkInterfaceList &interfaces, QObject *parent = nullptr);

    LinkState &linkState() { return m_state; }
    const LinkState &linkState() const { return m_state; }
    CommsLogModel &log() { return m_log; }
    const CommsLogModel &log() const { return m_log; }
    const QUdpSocket &managementSocket() const { return m_management; }
    const QUdpSocket &linkSocket() const { return m_link; }

    // Datagram lines are logged only while the communications window shows.
    bool isWindowShowing() const { return m_windowShowing; }
    void setWindowShowing(bool showing) { m_windowShowing = showing; }

    // Unit 0 (master) or 1 (slave): the link socket is bound for it and messages go to
    // it. Throws std::out_of_range for any other unit.
    bool fconnected(int unit) const { return m_fconnected.at(std::size_t(unit)); }
    // After a discovery no message goes out until a unit is selected again.
    void disconnectUnits() { m_fconnected = {false, false}; }

    // The reply watch: the tick count at which a missing reply is reported; 0 disarmed.
    int target1() const { return m_target1; }

    // Binds the management socket with no interface chosen and reports the result.
    void openManagement();
    // Rebinds the management socket for `networkInterface`, none for the system's
    // choice, and reports the result. The socket keeps hearing every address, so that
    // broadcast replies arrive too; only what it sends leaves by the interface.
    void setInterface(const std::optional<NetworkInterfaceList::Interface> &networkInterface);
    // "UDP1 connected to " and the local address (of the chosen interface, else of the
    // default one) and port, or "UDP1 connection failed!".
    void Chkconnect();

    // Broadcasts a management payload and arms the reply watch.
    void Tx_udp(const QByteArray &payload);
    // Broadcasts "@ZRMac", the unit's MAC address and `command`; false, after the
    // message "Not Selected", when the unit is not selected.
    bool macwrite(const QByteArray &command, int unit);
    // A device message, checksum included: to the serial port when one is open,
    // otherwise to the selected slave and then the selected master.
    void v2write(const QByteArray &message) override;
    // Rebinds the link socket on the link port and, when that works, connects unit
    // `unit`.
    void v2udp_connect(int unit);

    // One tick of the reply watch.
    void replyWatchTick();

    // A link datagram as it arrived, from `source`.
    void udp2parse(const QByteArray &datagram, const QHostAddress &source, quint16 sourcePort);
    // A whole message from the serial line.
    void serialMessage(const QByteArray &message);

signals:
    // A device message from a unit, over either link: at most 20 bytes.
    void messageArrived(const QByteArray &message);
    // A datagram heard on the management socket.
    void managementDatagramArrived(const QByteArray &datagram, const QString &source);
    void unitConnected(int unit);

private:
    void bindManagement();
    void readManagement();
    void readLink();
    void udpdisplay(const QByteArray &datagram, const QHostAddress &address, quint16 port,
                    const QString &label);
    void logError(const QUdpSocket &socket, const QString &prefix);
    bool isUnitAddress(int unit, const QHostAddress &address) const;

    TrafficMonitor &m_monitor;
    ReplyWaits &m_waits;
    V2Serial &m_serial;
    DialogProvider &m_dialogs;
    NetworkEndpoints m_endpoints;
    const NetworkInterfaceList &m_interfaces;
    LinkState m_state;
    CommsLogModel m_log;
    QUdpSocket m_management;
    QUdpSocket m_link;
    std::array<bool, LinkState::unitCount> m_fconnected{};
    int m_target1 = 0;
    bool m_windowShowing = false;
};
