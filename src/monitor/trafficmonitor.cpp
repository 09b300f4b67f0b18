/*
 * Logs lines and captures messages only while the window shows and is not paused. It also counts
 * replies that never came, whatever the logging state.
 */
#include "monitor/trafficmonitor.h"

#include "monitor/logtime.h"

TrafficMonitor::TrafficMonitor(QObject *parent) : QObject(parent) {}

bool TrafficMonitor::logging() const
{
    return m_showing && !m_paused;
}

void TrafficMonitor::Disp_string(QByteArrayView bytes)
{
    if (logging())
        m_lines.addLine(bytes);
}

void TrafficMonitor::Disp_array(QByteArrayView message, const QString &prefix)
{
    if (!logging())
        return;
    qsizetype shown = 0;
    // The low nibble of the first byte plus 3, capped at the message size: a first byte of 0x25
    // shows 8 bytes. An empty message still logs its prefix.
    if (!message.isEmpty())
        shown = std::min<qsizetype>(message.size(), (quint8(message.at(0)) & 0x0F) + 3);
    m_lines.addLine(message.first(shown), prefix);
}

void TrafficMonitor::capture(const WireMessage &message)
{
    if (logging())
        m_capture.add(logtime::nowMicroseconds(), message);
}

void TrafficMonitor::Clearall()
{
    m_lines.clear();
    m_capture.clear();
    // The signal goes out only when the count actually changes.
    if (m_noAck != 0) {
        m_noAck = 0;
        emit noAckCountChanged(m_noAck);
    }
}

void TrafficMonitor::incnoack()
{
    ++m_noAck;
    emit noAckCountChanged(m_noAck);
}
