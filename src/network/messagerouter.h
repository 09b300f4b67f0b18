#pragma once

#include "protocol/messagesender.h"
#include "protocol/replywaits.h"

#include <QObject>

class DeviceLinks;
class TrafficMonitor;
class V2Serial;

// Chooses the way of every device message: the serial port while one is open, else the
// link datagrams to the selected units. Only a message that goes somewhere is shown in
// the traffic monitor. It alone arms a unit's reply wait, when a message reaches the
// unit, and clears it, when the unit answers.
class MessageRouter final : public QObject, public MessageSender
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MessageRouter)

public:
    MessageRouter(V2Serial &serial, DeviceLinks &links, TrafficMonitor &monitor,
                  QObject *parent = nullptr);

    bool v2write(const QByteArray &message) override;
    bool hasRoute() const override;
    QString routeName() const override;
    bool replyAwaited() const override { return m_waits.replyAwaited(); }
    void forgetReplies() override { m_waits.clear(); }

    const ReplyWaits &replyWaits() const { return m_waits; }

private:
    V2Serial &m_serial;
    DeviceLinks &m_links;
    TrafficMonitor &m_monitor;
    ReplyWaits m_waits;
};
