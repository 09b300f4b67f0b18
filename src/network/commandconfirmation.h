#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class DialogProvider;
class TickClock;

// Holds what an addressed command asked of a unit until the discovery that follows
// shows it. Some firmware acknowledges a command and ignores it, and a unit given an
// address on another subnet vanishes from the discovery: when a unit answers unchanged,
// or not within three seconds, one message names it, what was asked and what it
// reports. A unit that shows the change is not mentioned.
class CommandConfirmation final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CommandConfirmation)

public:
    enum class Setting { Role, IpAddress, Name };
    static constexpr int waitSeconds = 3;

    CommandConfirmation(const TickClock &clock, DialogProvider &dialogs, QObject *parent = nullptr);

    // A command went out to the unit of MAC address `mac` (six bytes) and a discovery
    // follows now. `unit` names it in the message; `asked` is the role ("M" or "S"), the
    // dotted address or the name sent.
    void expect(const QByteArray &mac, const QString &unit, Setting setting, const QString &asked);
    bool waiting() const { return !m_pending.isEmpty(); }

    // A datagram heard on the management socket, from `source`.
    void managementDatagram(const QByteArray &datagram, const QString &source);
    // On every heartbeat: the wait runs out.
    void Timer();

    // What a finding says of a setting asked and what the unit reports.
    static QString askedText(Setting setting, const QString &asked);

signals:
    // Nothing is awaited any more; empty when every unit showed what was asked.
    void settled(const QStringList &findings);

private:
    struct Pending
    {
        QByteArray mac;
        QString unit;
        Setting setting;
        QString asked;
    };

    void reportIfDone();

    const TickClock &m_clock;
    DialogProvider &m_dialogs;
    QList<Pending> m_pending;
    QStringList m_findings;
    qint64 m_deadline = 0;
};
