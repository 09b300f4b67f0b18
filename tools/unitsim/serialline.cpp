#include "tools/unitsim/serialline.h"

#include "tools/unitsim/unitframe.h"
#include "tools/unitsim/unitrules.h"

#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

SerialLine::SerialLine(QObject *parent) : QObject(parent)
{
    m_trackNameWait.setSingleShot(true);
    m_trackNameWait.setInterval(trackNameWaitMs);
    connect(&m_trackNameWait, &QTimer::timeout, this, [this] { cut(true); });
}

SerialLine::~SerialLine()
{
    m_notifier.reset();
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
}

bool SerialLine::open()
{
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    m_path = QString::fromLocal8Bit(::ptsname(m_master));
    // Kept open so that the line stays up while no program has it open, and raw so
    // that no byte is translated or echoed.
    m_slave = ::open(::ptsname(m_master), O_RDWR | O_NOCTTY);
    if (m_slave < 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    termios settings{};
    ::tcgetattr(m_slave, &settings);
    ::cfmakeraw(&settings);
    ::tcsetattr(m_slave, TCSANOW, &settings);

    m_notifier = std::make_unique<QSocketNotifier>(m_master, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &SerialLine::readAvailable);
    return true;
}

void SerialLine::write(const QByteArray &bytes)
{
    if (m_master < 0)
        return;
    // Like a real line: what the other end does not take in time is lost.
    const ssize_t written = ::write(m_master, bytes.constData(), std::size_t(bytes.size()));
    Q_UNUSED(written);
}

void SerialLine::readAvailable()
{
    char buffer[512];
    for (;;) {
        const ssize_t count = ::read(m_master, buffer, sizeof buffer);
        if (count <= 0)
            break;
        take(QByteArray(buffer, count));
    }
}

void SerialLine::take(const QByteArray &bytes)
{
    m_pending.append(bytes);
    m_trackNameWait.stop();
    cut(false);
}

qsizetype SerialLine::longTrackNameLength() const
{
    const qsizetype last = std::min(m_pending.size(), longestTrackNameMessage);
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
        const qsizetype length = (quint8(m_pending.at(0)) & 0x0F) + 3;
        if (m_pending.size() < length)
            break;
        qsizetype found =
            unitframe::checksumValid(QByteArrayView(m_pending).first(length)) ? length : 0;
        if (found == 0 && m_pending.startsWith("\xC9\x42")) {
            found = longTrackNameLength();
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
            reportDropped();
            emit checksumFailed(m_pending.left(length));
            m_pending.remove(0, length);
        } else {
            dropped.append(m_pending.at(0));
            m_pending.remove(0, 1);
        }
        trackNameWaitOver = false;
    }
    reportDropped();
}
