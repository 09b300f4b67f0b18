/*
 * Cuts the bytes a serial device delivers into device messages for the simulated unit. take()
 * appends them to a pending buffer and runs cut(). cut() repeatedly looks at the head of the
 * buffer and does one of three things: emits a whole message, emits a known message whose checksum
 * is wrong, or drops one byte into a run reported as bytesDropped. A C9 42 head that no checksum
 * fits yet holds the cutting back and starts a single-shot timer, whose timeout calls cut(true) to
 * decide on what has arrived.
 */
#include "tools/unitsim/serialline.h"

#include "tools/unitsim/unitframe.h"
#include "tools/unitsim/unitrules.h"

#include <algorithm>

SerialLine::SerialLine(QObject *parent) : QObject(parent)
{
    m_trackNameWait.setSingleShot(true);
    m_trackNameWait.setInterval(trackNameWaitMs);
    connect(&m_trackNameWait, &QTimer::timeout, this, [this] { cut(true); });
    connect(&m_device, &SerialDevice::bytesArrived, this, &SerialLine::take);
}

bool SerialLine::open(const QString &portName)
{
    return m_device.open(portName);
}

void SerialLine::write(const QByteArray &bytes)
{
    m_device.write(bytes);
}

void SerialLine::take(const QByteArray &bytes)
{
    m_pending.append(bytes);
    // Fresh bytes may complete the held message, so the wait starts again only if cut() still
    // needs it.
    m_trackNameWait.stop();
    cut(false);
}

qsizetype SerialLine::longTrackNameLength() const
{
    const qsizetype last = std::min(m_pending.size(), longestTrackNameMessage);
    // Lengths are tried from 13 upward, so the shortest prefix whose checksum fits wins.
    for (qsizetype length = 13; length <= last; ++length) {
        if (unitframe::checksumValid(QByteArrayView(m_pending).first(length)))
            return length;
    }
    return 0;
}

void SerialLine::cut(bool trackNameWaitOver)
{
    QByteArray dropped;
    const auto reportDropped = [&] {
        if (!dropped.isEmpty())
            emit bytesDropped(dropped);
        dropped.clear();
    };
    while (!m_pending.isEmpty()) {
        // The length is the first byte's low nibble plus 3, so a first byte C9 gives 9 + 3 = 12
        // bytes.
        const qsizetype length = (quint8(m_pending.at(0)) & 0x0F) + 3;
        if (m_pending.size() < length)
            break;
        qsizetype found =
            unitframe::checksumValid(QByteArrayView(m_pending).first(length)) ? length : 0;
        // Only a C9 42 head whose count-nibble length fails its checksum gets the longer search.
        if (found == 0 && m_pending.startsWith("\xC9\x42")) {
            found = longTrackNameLength();
            // With no fit, the cutter waits for more bytes unless the wait already ran out or the
            // buffer already holds a longest track name message.
            if (found == 0 && !trackNameWaitOver && m_pending.size() < longestTrackNameMessage) {
                m_trackNameWait.start();
                break;
            }
        }
        if (found > 0) {
            reportDropped();
            emit messageReceived(m_pending.left(found));
            m_pending.remove(0, found);
        } else if (unitrules::startsKnownMessage(m_pending)) {
            // A known message start with a wrong checksum is dropped whole, by its count-nibble
            // length.
            reportDropped();
            emit checksumFailed(m_pending.left(length));
            m_pending.remove(0, length);
        } else {
            // Anything else slides on one byte, gathered so that a run of such bytes is reported
            // as one bytesDropped.
            dropped.append(m_pending.at(0));
            m_pending.remove(0, 1);
        }
        // The timeout excuses only the message at the head when it fired, so later heads may wait
        // again.
        trackNameWaitOver = false;
    }
    reportDropped();
}
