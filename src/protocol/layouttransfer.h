#pragma once

#include <QByteArray>
#include <QObject>
#include <QStringList>

class DeviceProtocol;
class DialogProvider;
class MessageSender;
class ReplyWaits;
class StemLayout;
class TickClock;
class TrafficMonitor;

// Writes the layout to the units and reads it back, one message per step of a state
// machine that the 50 ms heartbeat drives. A step runs only once every unit sent to has
// answered; five seconds without an answer stop the transfer and offer a restart. On
// the ticks between transfers it runs the communications' own tick and counts the
// answers that never came.
class LayoutTransfer final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LayoutTransfer)

public:
    // The states of `commsmode`.
    static constexpr int idle = 0;
    static constexpr int writeStart = 1;
    static constexpr int readStart = 20;
    static constexpr int readEnd = 25;
    // Ticks of the platform clock (60 a second) a reply may take.
    static constexpr int idleReplyTicks = 60;
    static constexpr int transferReplyTicks = 300;
    // Name entries a port can carry: the entry number travels in a byte, with 128 added
    // for O/P#2.
    static constexpr int maxNameEntries = 128;
    // A track name longer than this breaks the framing of the serial line.
    static constexpr int serialTrackNameLength = 8;

    static constexpr auto noStemsMessage = "No Stems defined";
    static constexpr auto refusedMessage = "The layout cannot be written to the units:";
    static constexpr auto timeoutMessage = "Communications error do you want to restart";
    static constexpr auto timeoutExplanation =
        "Check that this computer is on the Same Subnet as the VK-1/2/3's ";

    LayoutTransfer(StemLayout &layout, MessageSender &sender, DeviceProtocol &protocol,
                   ReplyWaits &waits, TrafficMonitor &monitor, TickClock &clock,
                   DialogProvider &dialogs, QObject *parent = nullptr);

    int commsmode() const { return m_commsmode; }
    int commsindex() const { return m_commsindex; }
    // Transfer timeouts since the last Write or Read.
    int ecount() const { return m_ecount; }
    bool wheelShown() const { return m_wheelShown; }

    // One heartbeat.
    void Timer();

    // "Write": refused with a message when the table is empty or holds what the
    // messages cannot carry (on the serial line also track names over eight
    // characters); otherwise a write starts over.
    void kwrite(bool serialLine);
    // "Read": empties the table and reads the layout back.
    void kread();
    // "Abort": the transfer stops and no reply is awaited any more.
    void abort();

signals:
    // A tick with no transfer and no reply awaited: the communications' own tick.
    void idleTick();
    void ecountChanged(int count);
    void wheelShownChanged(bool shown);
    // The table should show its first row.
    void scrollToTopRequested();

private:
    QByteArray step();
    QByteArray writeTrackList();
    QByteArray stemName(int offset);
    QByteArray trackName(int offset);
    void timeout();
    void setEcount(int count);
    void setWheelShown(bool shown);

    StemLayout &m_layout;
    MessageSender &m_sender;
    DeviceProtocol &m_protocol;
    ReplyWaits &m_waits;
    TrafficMonitor &m_monitor;
    TickClock &m_clock;
    DialogProvider &m_dialogs;
    int m_commsmode = idle;
    int m_commsindex = 0;
    qint64 m_ticks1 = 0;
    QStringList m_trackname;
    // The second half of a stem's track list, while it is still to be sent.
    QByteArray m_t;
    bool m_fmore = false;
    int m_ecount = 0;
    bool m_wheelShown = false;
};
