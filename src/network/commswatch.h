#pragma once

#include <QObject>

class MessageSender;

// The communications window's periodic work, run on every idle tick of the heartbeat:
// counts the ticks since a unit was last heard, polls the units after a silence and
// darkens the Connect key once the silence lasts.
class CommsWatch final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CommsWatch)

public:
    // A poll goes out on every multiple of this many silent ticks.
    static constexpr int pollTicks = 50;

    explicit CommsWatch(MessageSender &sender, QObject *parent = nullptr);

    int comscheck() const { return m_comscheck; }
    bool connectLit() const { return m_connectLit; }

    // One window tick.
    void Timer();
    // A device message arrived over either link: the silence ends.
    void messageArrived();
    // Any whole message from a unit lights the Connect key.
    void unitHeard();

signals:
    void connectLitChanged(bool lit);

private:
    void setConnectLit(bool lit);

    MessageSender &m_sender;
    int m_comscheck = 0;
    bool m_connectLit = false;
};
