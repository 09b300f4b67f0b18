#pragma once

#include "monitor/trafficcapture.h"
#include "monitor/trafficlogmodel.h"

#include <QObject>

// What the traffic monitor does, apart from its window: the log of device messages and
// their capture, "Pause", and the count of replies that never came. Lines are logged only while the
// window shows, which the window reports through setShowing(); callers need not ask.
class TrafficMonitor final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TrafficMonitor)

public:
    explicit TrafficMonitor(QObject *parent = nullptr);

    TrafficLogModel &lines() { return m_lines; }
    const TrafficCapture &capture() const { return m_capture; }

    bool isShowing() const { return m_showing; }
    void setShowing(bool showing) { m_showing = showing; }

    bool paused() const { return m_paused; }
    void setPaused(bool paused) { m_paused = paused; }

    int noAckCount() const { return m_noAck; }

    // An outgoing message or datagram, no prefix: every byte, or of a long one the first
    // logbytes::shownBytes and the length.
    void Disp_string(QByteArrayView bytes);
    // A received device message: the bytes its count nibble says it has, after the
    // prefix; a short message shows what it has.
    void Disp_array(QByteArrayView message, const QString &prefix);
    // How a message just shown crossed the wire: the datagram, or the serial message,
    // whole. One line may stand for several datagrams: a message to a pair goes twice.
    void capture(const WireMessage &message);
    void Clearall();
    void incnoack();

signals:
    void noAckCountChanged(int count);

private:
    bool logging() const;

    TrafficLogModel m_lines;
    TrafficCapture m_capture;
    bool m_showing = false;
    bool m_paused = false;
    int m_noAck = 0;
};
