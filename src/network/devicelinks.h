#pragma once

#include "monitor/wiremessage.h"
#include "network/commslogmodel.h"
#include "network/linkstate.h"
#include "network/managementlink.h"
#include "network/udptransport.h"
#include "platform/networkendpoints.h"

#include <QObject>

#include <optional>

class DialogProvider;
class FaultGuard;
class TrafficMonitor;

// The units over the network: the management link, which broadcasts discovery and
// addressed commands and hears the replies, and beside it the link socket, which
// carries "V2" and one device message to and from each selected unit. It owns which
// units are selected and the communications log both links write.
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
    // Above this length a message draws a warning, and is sent all the same.
    static constexpr qsizetype maxDeviceMessage = 1500;
    static constexpr qsizetype maxLinkDatagram = 65535;

    DeviceLinks(TrafficMonitor &monitor, DialogProvider &dialogs, FaultGuard &faults,
                const NetworkEndpoints &endpoints, const NetworkInterfaceList &interfaces,
                QObject *parent = nullptr);

    const LinkState &linkState() const { return m_state; }
    CommsLogModel &log() { return m_log; }
    const CommsLogModel &log() const { return m_log; }
    ManagementLink &management() { return m_management; }
    const ManagementLink &management() const { return m_management; }
    const QUdpSocket &linkSocket() const { return m_link.socket(); }

    // Datagram lines are logged only while the communications window shows.
    void setWindowShowing(bool showing);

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
    // While messageArrived is emitted for a link datagram: the selected unit that sent
    // it, so that a pair read at once keeps each unit's replies apart. None for the
    // serial line, an unselected sender, and between messages.
    std::optional<int> answeringUnit() const { return m_answeringUnit; }
    // Whether device messages have a unit to go to over the network.
    bool unitsReachable() const;

    // Broadcasts "@ZRMac", the unit's MAC address and `command`. False, after a message
    // that says why, when the unit is not selected, its MAC address is not six bytes or
    // the broadcast did not leave the computer.
    bool macwrite(const QByteArray &command, int unit);
    // A device message, checksum included, as a link datagram to the selected slave and
    // then the selected master.
    Delivery sendToUnits(const QByteArray &message);

    // A link datagram as it arrived, from `source`, to `destination` (when the system
    // did not say: the address its sender's datagrams leave from).
    void udp2parse(const QByteArray &datagram, const QHostAddress &source, quint16 sourcePort,
                   const QHostAddress &destination = {});
    // A whole message from the serial line.
    void serialMessage(const QByteArray &message);

signals:
    // A device message from a unit, over either link: at most 20 bytes; `wire` is the
    // datagram or serial message it came in, whole.
    void messageArrived(const QByteArray &message, const WireMessage &wire);
    // Selected unit 0 (master) or 1 (slave) answered over the network.
    void unitAnswered(int unit);
    void transferRunningChanged(bool running);

private:
    // Binds the link socket on the link port and, when that works, connects unit
    // `unit`; when it fails, neither unit stays connected.
    bool v2udp_connect(int unit);
    void linkArrived(const QNetworkDatagram &datagram);
    void udpdisplay(const QByteArray &datagram, const QHostAddress &address, quint16 port,
                    const QString &label);
    bool isUnitAddress(int unit, const QHostAddress &address) const;
    static QString unitName(int unit);

    TrafficMonitor &m_monitor;
    DialogProvider &m_dialogs;
    LinkState m_state;
    // Per unit, the address of this computer its link datagrams leave from.
    std::array<QHostAddress, LinkState::unitCount> m_localAddress;
    CommsLogModel m_log;
    ManagementLink m_management;
    UdpTransport m_link{maxLinkDatagram};
    std::array<bool, LinkState::unitCount> m_fconnected{};
    bool m_windowShowing = false;
    bool m_transferRunning = false;
    std::optional<int> m_answeringUnit;
};
