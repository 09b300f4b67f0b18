/*
 * Sends each device message by the serial port when it is open, else to the selected units through
 * DeviceLinks. It also keeps the reply waits: a unit's wait is armed when a message reaches it and
 * cleared when that unit answers. Answers on the serial line count for unit 0. A message is shown
 * in the traffic monitor only when a route exists.
 */
#include "network/messagerouter.h"

#include "monitor/trafficmonitor.h"
#include "network/devicelinks.h"
#include "serial/v2serial.h"

#include <QStringList>

MessageRouter::MessageRouter(V2Serial &serial, DeviceLinks &links, TrafficMonitor &monitor,
                             QObject *parent)
    : QObject(parent), m_serial(serial), m_links(links), m_monitor(monitor)
{
    // The serial line has one unit, which answers for unit 0.
    connect(&serial, &V2Serial::parseinput, this, [this] { m_waits.answered(0); });
    connect(&links, &DeviceLinks::unitAnswered, this, [this](int unit) { m_waits.answered(unit); });
}

bool MessageRouter::hasRoute() const
{
    return m_serial.serialopen() || m_links.unitsReachable();
}

QString MessageRouter::routeName() const
{
    using namespace Qt::StringLiterals;
    if (m_serial.serialopen())
        return u"the RS-422 port "_s + m_serial.portname();
    QStringList units;
    for (int unit = 0; unit < LinkState::unitCount; ++unit) {
        if (m_links.fconnected(unit))
            units.append((unit == 0 ? u"the master at "_s : u"the slave at "_s) +
                         m_links.linkState().address(unit));
    }
    // Empty when no unit is connected; with both connected it reads "the network to the master at
    // A and the slave at B".
    return units.isEmpty() ? QString() : u"the network to "_s + units.join(u" and "_s);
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
        m_monitor.capture(WireMessage::serial(WireMessage::Direction::Outbound, message));
        m_waits.arm(0);
        return true;
    }
    // Waits are armed for each unit in delivery.reached, while the result is delivery.whole, so a
    // send can return false yet leave a wait armed.
    const DeviceLinks::Delivery delivery = m_links.sendToUnits(message);
    for (int unit = 0; unit < LinkState::unitCount; ++unit) {
        if (delivery.reached.at(std::size_t(unit)))
            m_waits.arm(unit);
    }
    return delivery.whole;
}
