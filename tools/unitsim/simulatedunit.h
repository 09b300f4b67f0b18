#pragma once

#include "tools/unitsim/unitconfig.h"
#include "tools/unitsim/unitlayout.h"

#include <QObject>
#include <QRandomGenerator>
#include <QUdpSocket>

class SerialLine;

// One simulated VK unit: answers discovery and addressed commands, answers every
// device message on its link (or serial line) the way the units do, keeps the layout
// written to it and can be told to misbehave. It answers much that the computer is not
// allowed to send, and counts each such message as a protocol violation.
class SimulatedUnit final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SimulatedUnit)

public:
    explicit SimulatedUnit(const UnitConfig &config, QObject *parent = nullptr);

    // Binds the link socket; false (and a log line, and errorString()) when that fails.
    bool start();
    QString errorString() const { return m_error; }
    // Device messages then come and go over the serial line as well.
    void attachSerial(SerialLine *line);

    const UnitConfig &config() const { return m_config; }
    void setQuirks(const QuirkConfig &quirks) { m_config.quirks = quirks; }
    // From the next message on; the random drops go on with the seed they started with.
    void setFaults(const FaultConfig &faults) { m_config.faults = faults; }
    const UnitLayout &layout() const { return m_layout; }
    // The name held for track entry `entry` (0 to 255) changes, as if the unit lost it.
    void setTrackName(int entry, const QByteArray &name) { m_layout.setTrackName(entry, name); }
    QString label() const;
    QString recordedIpAddress() const { return m_recordedIp; }
    int messagesReceived() const { return m_messages; }
    // Link datagrams, device messages and serial bytes that broke the protocol.
    int violations() const { return m_violations; }

    // The "*ZRdev" reply text this unit gives now.
    QByteArray discoveryReply() const;

    // A management datagram heard on the discovery port.
    void handleManagement(const QByteArray &datagram, const QHostAddress &sender);

    // Unsolicited messages, sent to the computer last heard from.
    void sendUnsolicited(const QByteArray &messageWithoutChecksum);
    static QByteArray cyclicMessage();
    static QByteArray statusMessage();
    static QByteArray ledMessage(quint8 first, quint8 second, quint8 third);
    static QByteArray revisionMessage();
    QByteArray nameMessage() const;

signals:
    void logLine(const QString &line);

private:
    enum class Channel { Link, Serial };

    void readLinkDatagrams();
    void handleDeviceMessage(const QByteArray &message, Channel channel);
    QByteArray replyTo(const QByteArray &message) const;
    bool replyDropped();
    void sendReply(const QByteArray &framedReply, Channel channel);
    void transmit(const QByteArray &framedMessage, Channel channel);
    void applyCommand(QByteArrayView command);
    // Rebinds the unit's sockets on `address`, as a unit given a new IP address.
    void moveTo(const QHostAddress &address);
    void log(const QString &direction, const QString &peer, const QString &what);
    void violation(const QString &peer, const QString &what);

    UnitConfig m_config;
    UnitLayout m_layout;
    QUdpSocket m_link;
    QUdpSocket m_replies;
    SerialLine *m_serial = nullptr;
    QHostAddress m_computer;
    QString m_recordedIp;
    QString m_error;
    QRandomGenerator m_random;
    int m_messages = 0;
    int m_violations = 0;
    bool m_unreachable = false;
};
