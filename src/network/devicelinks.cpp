#include "devicelinks.h"

#include "trafficmonitor.h"

DeviceLinks::DeviceLinks(TrafficMonitor &monitor) : m_monitor(monitor) {}

void DeviceLinks::v2write(const QByteArray &message)
{
    m_monitor.Disp_string(message);
}
