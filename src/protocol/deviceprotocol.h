#pragma once

#include "monitor/wiremessage.h"

#include <QByteArray>
#include <QObject>

#include <array>
#include <optional>

class MessageSender;
class TrafficMonitor;

// The protocol state shared with the units: the last LED state and the images of
// configuration blocks 0, 2 and 3. Announces every message a unit sends to the parts
// of the program it concerns and logs it in the traffic monitor.
class DeviceProtocol final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DeviceProtocol)

public:
    static constexpr int imageSize = 65;
    static constexpr int ledCount = 3;

    DeviceProtocol(TrafficMonitor &monitor, MessageSender &sender, QObject *parent = nullptr);

    bool showcyclic() const { return m_showcyclic; }
    const std::array<quint8, ledCount> &leddata() const { return m_leddata; }
    const std::array<quint8, imageSize> &uconfig() const { return m_uconfig; }
    const std::array<quint8, imageSize> &bconfig() const { return m_bconfig; }
    const std::array<quint8, imageSize> &usbconfig() const { return m_usbconfig; }

    // Writes `value` at `address` of configuration block `block` on the units; whether
    // the message reached a unit.
    bool wrteemu(quint8 block, quint8 address, quint8 value);
    static QByteArray configurationWrite(quint8 block, quint8 address, quint8 value);

    // One complete message from a unit, checksum included, and when known the datagram
    // or serial message it came in, for the monitor's capture. A message shorter than
    // what its type reads is ignored whole.
    void parsev2(const QByteArray &message, const std::optional<WireMessage> &wire = {});

    // The least number of bytes a received message of this kind must have.
    static qsizetype minimumLength(QByteArrayView message);

signals:
    // Any whole message from a unit: it lights the Connect key.
    void unitHeard();
    void acknowledged();
    // A unit name reply (status sub-code 3), the whole message.
    void nameReplied(const QByteArray &message);
    // The text for the core revision label.
    void coreRevisionReported(const QString &caption);
    // A group-D reply to a layout request, the whole message.
    void layoutReplied(const QByteArray &message);

private:
    void storeConfiguration(const QByteArray &message);
    bool storeLedState(const QByteArray &message);

    TrafficMonitor &m_monitor;
    MessageSender &m_sender;
    bool m_showcyclic = true;
    std::array<quint8, ledCount> m_leddata{};
    std::array<quint8, imageSize> m_uconfig{};
    std::array<quint8, imageSize> m_bconfig{};
    std::array<quint8, imageSize> m_usbconfig{};
};
