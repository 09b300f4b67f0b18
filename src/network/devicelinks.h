#pragma once

#include "messagesender.h"

class TrafficMonitor;

// The single path by which device messages leave the program. Each message is shown
// in the traffic monitor; it goes to the serial port when one is open, otherwise in
// link datagrams to the selected units. Until a port is opened or a unit selected it
// goes nowhere.
class DeviceLinks final : public MessageSender
{
public:
    explicit DeviceLinks(TrafficMonitor &monitor);

    void v2write(const QByteArray &message) override;

private:
    TrafficMonitor &m_monitor;
};
