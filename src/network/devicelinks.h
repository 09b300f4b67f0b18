#pragma once

#include "network/commslogmodel.h"
#include "network/linkstate.h"
#include "network/udptransport.h"
#include "platform/networkendpoints.h"

#include <QObject>

#include <optional>

class DialogProvider;
class FaultGuard;
class TrafficMonitor;

// The units over the network: the management socket, which broadcasts discovery and
// addressed commands and hears the replies, and the link socket, which carries "V2" and
// one device message to and from each selected unit. It owns which units are selected,
// the reply watch and the communications log.
class DeviceLinks final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DeviceLinks)

public:
    // What a selection takes from a row of the device table.
    struct Unit
    {
        QString address;
        // Six pairs of hexadecimal digits, blanks between them or not.
        QString mac;
        int port = 0;
    };
    enum class Selection { Connected, BindFailed, NoLinkPort };
    // The selected units a device message reached, and whether that was every one.
    struct Delivery
    {
        std::array<bool, LinkState::unitCount> reached{};
        bool whole = false;
    };

    static constexpr int hopLimit = UdpTransport::hopLimit;
    // Above these lengths a datagram draws a warning, and is sent all the same.
    static constexpr qsizetype maxManagementPayload = 300;
    static constexpr qsizetype maxDeviceMessage = 1500;
    // No unit sends a management datagram longer than an Ethernet frame; longer ones are
    // dropped unread.
    static constexpr qsizetype maxManagementDatagram = 1500;
    static constexpr qsizetype maxLinkDatagram = 65535;
    // A broadcast is reported unanswered on this tick after it.
    static constexpr int replyWatchDelay = 4;
    // No report before the watch has counted past this many ticks.
    static constexpr int replyWatchStart = 10;
    // Where the watch's count folds back, so that years of ticks keep it in range.
    static constexpr int replyWatchFold = 1 << 20;

    static constexpr auto noReplyLine =
        "Error: 00 - No Reply, try different network interface or set subnet address";
    // The leading blank on purpose: the message stays word for word.
    static constexpr auto oversizeMessage = " UDP Datagram to Log";

    DeviceLinks(TrafficMonitor &monitor, DialogProvider &dialogs, FaultGuard &faults,
                const NetworkEndpoints &endpoints, const NetworkInterfaceList &interfaces,
                QObject *parent = nullptr);

    const LinkState &linkState() const { return m_state; }
    CommsLogModel &log() { return m_log; }
    const CommsLogModel &log() const { return m_log; }
    const QUdpSocket &managementSocket() const { return m_management.socket(); }
    const QUdpSocket &linkSocket() const { return m_link.socket(); }

    // Datagram lines are logged only while the communications window shows.
    void setWindowShowing(bool showing) { m_windowShowing = showing; }

    // While a layout transfer runs, nothing may change where its messages go.
    bool transferRunning() const { return m_transferRunning; }
    void setTransferRunning(bool running);

    // Unit 0 (master) or 1 (slave): the link socket is bound for it and messages go to
    // it. Throws std::out_of_range for any other unit.
    bool fconnected(int unit) const { return m_fconnected.at(std::size_t(unit)); }
    // After a discovery no message goes out until a unit is selected again.
    void disconnectUnits() { m_fconnected = {false, false}; }
    // Makes `unit` the target of device messages and addressed commands for unit index
    // `index` and binds the link socket on its port. A unit that names no link port is
    // left unselected; when the socket cannot be bound no unit stays connected, since
    // both share it.
    Selection selectUnit(int index, const Unit &unit);
    // While set, device messages go to this unit alone and only its messages are taken
    // in: a read of one unit of a pair must not mix the other's replies into it.
    void setSoleUnit(std::optional<int> unit) { m_soleUnit = unit; }
    std::optional<int> soleUnit() const { return m_soleUnit; }
    // The interface the management socket sends by: the one chosen, else the one that
    // holds the system's default address; its name is empty when none is known.
    NetworkInterfaceList::Interface interfaceInUse() const;
    // Why a unit at `address` may be out of reach: not on the subnet of the interface in
    // use. Empty when it is, or when the interface's mask is not known.
    QString subnetNote(const QString &address) const;
    // The interface in use as the log names it: name, address and mask.
    QString interfaceText() const;
    // Whether device messages have a unit to go to over the network.
    bool unitsReachable() const;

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

    // Broadcasts a management payload and arms the reply watch; false when it did not
    // leave the computer.
    bool Tx_udp(const QByteArray &payload);
    // Broadcasts "@ZRMac", the unit's MAC address and `command`. False, after a message
    // that says why, when the unit is not selected, its MAC address is not six bytes or
    // the broadcast did not leave the computer.
    bool macwrite(const QByteArray &command, int unit);
    // A device message, checksum included, as a link datagram to the selected slave and
    // then the selected master.
    Delivery sendToUnits(const QByteArray &message);

    // One tick of the reply watch.
    void replyWatchTick();

    // A link datagram as it arrived, from `source`.
    void udp2parse(const QByteArray &datagram, const QHostAddress &source, quint16 sourcePort);
    // A whole message from the serial line.
    void serialMessage(const QByteArray &message);

signals:
    // A device message from a unit, over either link: at most 20 bytes.
    void messageArrived(const QByteArray &message);
    // Selected unit 0 (master) or 1 (slave) answered over the network.
    void unitAnswered(int unit);
    // A datagram heard on the management socket.
    void managementDatagramArrived(const QByteArray &datagram, const QString &source);
    void transferRunningChanged(bool running);

private:
    // Binds the link socket on the link port and, when that works, connects unit
    // `unit`; when it fails, neither unit stays connected.
    bool v2udp_connect(int unit);
    void bindManagement();
    void managementArrived(const QNetworkDatagram &datagram);
    void linkArrived(const QNetworkDatagram &datagram);
    void udpdisplay(const QByteArray &datagram, const QHostAddress &address, quint16 port,
                    const QString &label);
    bool isUnitAddress(int unit, const QHostAddress &address) const;
    static QString unitName(int unit);

    TrafficMonitor &m_monitor;
    DialogProvider &m_dialogs;
    NetworkEndpoints m_endpoints;
    const NetworkInterfaceList &m_interfaces;
    LinkState m_state;
    CommsLogModel m_log;
    UdpTransport m_management{maxManagementDatagram};
    UdpTransport m_link{maxLinkDatagram};
    std::array<bool, LinkState::unitCount> m_fconnected{};
    int m_target1 = 0;
    bool m_windowShowing = false;
    bool m_transferRunning = false;
    std::optional<int> m_soleUnit;
};
