#pragma once

#include "protocol/messagesender.h"

class DeviceLinks;
class ReplyWaits;
class TrafficMonitor;
class V2Serial;

// Chooses the way of every device message: the serial port while one is open, else the
// link datagrams to the selected units. Only a message that goes somewhere is shown in
// the traffic monitor.
class MessageRouter final : public MessageSender
{
public:
    MessageRouter(V2Serial &serial, DeviceLinks &links, TrafficMonitor &monitor, ReplyWaits &waits);

    bool v2write(const QByteArray &message) override;
    bool hasRoute() const override;
    QString routeName() const override;

private:
    V2Serial &m_serial;
    DeviceLinks &m_links;
    TrafficMonitor &m_monitor;
    ReplyWaits &m_waits;
};
