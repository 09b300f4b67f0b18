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

    // What the discovery after a command should show of one unit.
    struct Expectation
    {
        // Six bytes.
        QByteArray mac;
        // How the message names the unit.
        QString unit;
        Setting setting;
        // The role ("M" or "S"), the dotted address or the name sent.
        QString asked;
    };

    // A command went out and a discovery follows now.
    void expect(const Expectation &expectation);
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
    void reportIfDone();

    const TickClock &m_clock;
    DialogProvider &m_dialogs;
    QList<Expectation> m_pending;
    QStringList m_findings;
    qint64 m_deadline = 0;
};
