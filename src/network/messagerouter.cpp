#include "network/messagerouter.h"

#include "monitor/trafficmonitor.h"
#include "network/devicelinks.h"
#include "protocol/replywaits.h"
#include "serial/v2serial.h"

MessageRouter::MessageRouter(V2Serial &serial, DeviceLinks &links, TrafficMonitor &monitor,
                             ReplyWaits &waits)
    : m_serial(serial), m_links(links), m_monitor(monitor), m_waits(waits)
{
}

bool MessageRouter::hasRoute() const
{
    return m_serial.serialopen() || m_links.unitsReachable();
}

bool MessageRouter::v2write(const QByteArray &message)
{
    if (!hasRoute())
        return false;
    m_monitor.Disp_string(message);
    // The network is not used while the serial port is open.
    if (m_serial.serialopen()) {
        if (!m_serial.write(message))
            return false;
        m_waits.setWaitack(ReplyWaits::armed);
        return true;
    }
    return m_links.sendToUnits(message);
}
