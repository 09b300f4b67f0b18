/*
 * Makes a pseudo-terminal whose master end stands for the unit. open() creates and unlocks it,
 * sets the other end raw, and watches the master so that incoming bytes are emitted in chunks.
 * write() sends straight to the master.
 */
#include "platform/serialdevice.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

struct SerialDevice::Line
{
    ~Line()
    {
        // The notifier goes before the descriptor it watches is closed.
        notifier.reset();
        if (slave >= 0)
            ::close(slave);
        if (master >= 0)
            ::close(master);
    }

    int master = -1;
    int slave = -1;
    std::unique_ptr<QSocketNotifier> notifier;
};

SerialDevice::SerialDevice(QObject *parent) : QObject(parent), m_line(std::make_unique<Line>()) {}

SerialDevice::~SerialDevice() = default;

bool SerialDevice::needsPortName()
{
    return false;
}

bool SerialDevice::open(const QString &)
{
    const auto failed = [this] {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    };
    // Non-blocking, so that draining the master in the read loop stops when nothing is left rather
    // than stalling the event loop.
    m_line->master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_line->master < 0 || ::grantpt(m_line->master) != 0 || ::unlockpt(m_line->master) != 0)
        return failed();
    m_path = QString::fromLocal8Bit(::ptsname(m_line->master));
    // Kept open so that the line stays up while no program has it open, and raw so
    // that no byte is translated or echoed.
    m_line->slave = ::open(::ptsname(m_line->master), O_RDWR | O_NOCTTY);
    if (m_line->slave < 0)
        return failed();
    termios settings{};
    ::tcgetattr(m_line->slave, &settings);
    ::cfmakeraw(&settings);
    ::tcsetattr(m_line->slave, TCSANOW, &settings);

    m_line->notifier = std::make_unique<QSocketNotifier>(m_line->master, QSocketNotifier::Read);
    connect(m_line->notifier.get(), &QSocketNotifier::activated, this, [this] {
        char buffer[512];
        for (;;) {
            const ssize_t count = ::read(m_line->master, buffer, sizeof buffer);
            // A drained non-blocking read gives -1; that, end of file or an error stops the loop.
            if (count <= 0)
                break;
            emit bytesArrived(QByteArray(buffer, count));
        }
    });
    return true;
}

void SerialDevice::write(const QByteArray &bytes)
{
    if (m_line->master < 0)
        return;
    // Bytes the master does not take are dropped, not retried.
    const ssize_t written = ::write(m_line->master, bytes.constData(), std::size_t(bytes.size()));
    Q_UNUSED(written);
}
