#pragma once

#include "network/udptransport.h"
#include "platform/networkendpoints.h"
#include "platform/networkinterfacelist.h"

#include <QObject>

#include <optional>

class CommsLogModel;
class DialogProvider;
class FaultGuard;
class TrafficMonitor;
struct LinkState;

// The management socket: it broadcasts discovery and addressed commands by the
// interface chosen, hears the units' replies, and watches that a broadcast is answered.
class ManagementLink final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ManagementLink)

public:
    // Above this length a payload draws a warning, and is sent all the same.
    static constexpr qsizetype maxPayload = 300;
    // No unit sends a management datagram longer than an Ethernet frame; longer ones are
    // dropped unread.
    static constexpr qsizetype maxDatagram = 1500;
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

    // Lines go to `log`; `units` names the selected units in them.
    ManagementLink(TrafficMonitor &monitor, DialogProvider &dialogs, FaultGuard &faults,
                   const NetworkEndpoints &endpoints, const NetworkInterfaceList &interfaces,
                   CommsLogModel &log, const LinkState &units, QObject *parent = nullptr);

    const QUdpSocket &socket() const { return m_transport.socket(); }
    // Why the last send failed.
    QString failure() const { return m_transport.failure(); }
    // The interface chosen; none while the system chooses.
    const std::optional<NetworkInterfaceList::Interface> &chosenInterface() const
    {
        return m_iface;
    }
    // Datagram lines are logged only while the communications window shows.
    void setWindowShowing(bool showing) { m_windowShowing = showing; }

    // Binds the socket with no interface chosen and reports the result.
    void open();
    // Rebinds the socket for `networkInterface`, none for the system's choice, and
    // reports the result. The socket keeps hearing every address, so that broadcast
    // replies arrive too; only what it sends leaves by the interface.
    void setInterface(const std::optional<NetworkInterfaceList::Interface> &networkInterface);
    // "UDP1 connected to " and the local address (of the chosen interface, else of the
    // default one) and port, or "UDP1 connection failed!".
    void Chkconnect();

    // Broadcasts a payload and arms the reply watch; false when it did not leave the
    // computer.
    bool Tx_udp(const QByteArray &payload);

    // The interface the socket sends by: the one chosen, else the one that holds the
    // system's default address; its name is empty when none is known.
    NetworkInterfaceList::Interface interfaceInUse() const;
    // The interface in use as the log names it: name, address and mask.
    QString interfaceText() const;
    // Why a unit at `address` may be out of reach: not on the subnet of the interface in
    // use. Empty when it is, or when the interface's mask is not known.
    QString subnetNote(const QString &address) const;

    // One tick of the reply watch.
    void replyWatchTick();
    // Any datagram, on either socket and too long to read or not, answers a broadcast.
    void heardDatagram() { m_target1 = 0; }
    // Ticks of the reply watch, and the tick at which a missing reply is reported; 0
    // disarmed.
    int tcount() const { return m_tcount; }
    int target1() const { return m_target1; }

signals:
    void datagramArrived(const QByteArray &datagram, const QString &source);

private:
    void bind();
    void arrived(const QNetworkDatagram &datagram);
    void display(const QByteArray &datagram, const QHostAddress &address, quint16 port,
                 const QString &label);

    TrafficMonitor &m_monitor;
    DialogProvider &m_dialogs;
    NetworkEndpoints m_endpoints;
    const NetworkInterfaceList &m_interfaces;
    CommsLogModel &m_log;
    const LinkState &m_units;
    UdpTransport m_transport{maxDatagram};
    std::optional<NetworkInterfaceList::Interface> m_iface;
    int m_tcount = 0;
    int m_target1 = 0;
    bool m_windowShowing = false;
};
