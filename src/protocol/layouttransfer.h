#pragma once

#include "platform/timerheartbeat.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>

class DeviceProtocol;
class DialogProvider;
class MessageSender;
class StemLayout;
class TickClock;
class TrafficMonitor;

// Writes the layout to the units and reads it back, one message per step of a state
// machine that the 50 ms heartbeat drives. A step runs only once every unit sent to has
// answered; five seconds without an answer, or a message that finds no way to the
// units, stop the transfer and offer a restart. Between transfers it counts the
// answers that never came.
class LayoutTransfer final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LayoutTransfer)

public:
    // The states of `commsmode`, numbered as the units' documentation numbers them.
    enum class State : int {
        Idle = 0,
        ConnectionTest = 1,
        ClearSecondPort = 2,
        Begin = 3,
        TrackLists = 4,
        SlotsUnit1 = 5,
        SlotsUnit2 = 6,
        StemNamesPort1 = 7,
        StemNamesPort2 = 8,
        TrackNamesPort1 = 9,
        TrackNamesPort2 = 10,
        SafeFlags = 11,
        PrintMasterFlags = 12,
        Links = 13,
        SetSecondPort = 14,
        End = 15,
        ReadStart = 20,
        ReadStemNames = 21,
        ReadSafeFlags = 22,
        ReadPrintMasterFlags = 23,
        ReadTracks = 24,
        ReadEnd = 25,
    };
    // What a run was started for; a timeout's restart starts the same kind again.
    enum class Purpose { Write, Read, Verify };
    // What a heartbeat was used for: a transfer's step or wait, or nothing, which leaves
    // it to the communications' own tick.
    enum class Tick { Busy, Idle };

    // Ticks of the platform clock (60 a second) a reply may take.
    static constexpr int idleReplyTicks = 60;
    static constexpr int transferReplyTicks = 300;
    // Name entries a port can carry: the entry number travels in a byte, with 128 added
    // for O/P#2.
    static constexpr int maxNameEntries = 128;
    // The requests of a read: stem names, the two flag requests, the tracks.
    static constexpr int readMessages = 16 + 2 + 256;
    // A step runs on a heartbeat, and the units answer well within one: a message goes
    // out every beat.
    static constexpr int messageMs = int(TimerHeartbeat::defaultPeriod.count());

    static constexpr auto noStemsMessage = "No Stems defined";
    static constexpr auto refusedMessage = "The layout cannot be written to the units:";
    // No question mark, and the capitals and the trailing blank of the explanation, on
    // purpose: both stay word for word.
    static constexpr auto timeoutMessage = "Communications error do you want to restart";
    static constexpr auto timeoutExplanation =
        "Check that this computer is on the Same Subnet as the VK-1/2/3's ";

    LayoutTransfer(StemLayout &layout, MessageSender &sender, DeviceProtocol &protocol,
                   TrafficMonitor &monitor, TickClock &clock, DialogProvider &dialogs,
                   QObject *parent = nullptr);

    State state() const { return m_state; }
    Purpose purpose() const { return m_purpose; }
    bool running() const { return m_state != State::Idle; }
    int commsindex() const { return m_commsindex; }
    // Transfer timeouts since the last Write or Read.
    int ecount() const { return m_ecount; }
    bool wheelShown() const { return m_wheelShown; }
    // The messages of this run sent so far and in all, counted afresh at a restart; and
    // the time the rest will take at one message a beat.
    int messagesSent() const { return m_messagesSent; }
    int messagesTotal() const { return m_messagesTotal; }
    qint64 msLeft() const { return qint64(m_messagesTotal - m_messagesSent) * messageMs; }

    // One heartbeat: waits for the replies, or performs the transfer's next step.
    Tick Timer();

    // "Write": refused with a message when the table is empty, no unit can be reached
    // ("Not Selected") or the table holds what the messages cannot carry (on the serial
    // line also track names over eight characters); otherwise a write starts over.
    void kwrite(bool serialLine);
    // "Read": empties the table and reads the layout back; refused with "Not Selected"
    // when no unit can be reached.
    void kread();
    // The read states without emptying the table: the replies are for whoever compares
    // them. Refused with "Not Selected" when no unit can be reached, and while a
    // transfer runs; whether the read started.
    bool kverify();
    // "Abort": the transfer stops and no reply is awaited any more.
    void abort();
    // The way to the units went away: a running transfer ends at the next heartbeat as
    // if its reply had timed out.
    // The serial port the transfer went over is gone: the transfer ends at once, saying
    // why, rather than go on over whatever other way is left.
    void portLost(const QString &why);

signals:
    void ecountChanged(int count);
    void wheelShownChanged(bool shown);
    // A message of the run went out: the `sent`th of `total`, `msLeft` to go.
    void progressChanged(int sent, int total, qint64 msLeft);
    void runningChanged(bool running);
    // A run is over for good: through its last step (`completed`), or aborted, or
    // timed out without a restart.
    void finished(bool completed);
    // The table should show its first row.
    void scrollToTopRequested();
    // After a timeout the user chose Restart: the run begins again over this way.
    void restarted(const QString &route);

private:
    QByteArray step();
    // The write's step for the present state, one function per group of states.
    QByteArray writeStep();
    QByteArray writeOpening();
    QByteArray writeSlots();
    QByteArray writeNames();
    QByteArray writeFlags();
    QByteArray writeClosing();
    QByteArray readStep();
    QByteArray writeTrackList();
    QByteArray stemName(int offset);
    QByteArray trackName(int offset);
    void timeout();
    void setState(State state);
    void finish(bool completed);
    void setEcount(int count);
    void setWheelShown(bool shown);
    // A run begins at the present state: what it will send, none of it sent.
    void beginCount();
    void countSent();
    int plannedWriteMessages() const;

    StemLayout &m_layout;
    MessageSender &m_sender;
    DeviceProtocol &m_protocol;
    TrafficMonitor &m_monitor;
    TickClock &m_clock;
    DialogProvider &m_dialogs;
    State m_state = State::Idle;
    Purpose m_purpose = Purpose::Write;
    int m_commsindex = 0;
    qint64 m_ticks1 = 0;
    QStringList m_trackname;
    // The second half of a stem's track list, while it is still to be sent.
    QByteArray m_t;
    bool m_fmore = false;
    int m_ecount = 0;
    bool m_wheelShown = false;
    int m_messagesSent = 0;
    int m_messagesTotal = 0;
    // A send found no way to the units, or the serial port was lost.
    bool m_routeLost = false;
    // The way the run's messages took when it began, or when it was last restarted.
    QString m_route;
};
