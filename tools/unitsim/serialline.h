#pragma once

#include "platform/serialdevice.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

// The unit's end of a serial line (see SerialDevice): the computer opens the printed
// path as its serial port. Cuts the byte stream into device messages by
// their count nibble and checksum, sliding on one byte past anything that is not one.
// A track name longer than eight characters runs past its count nibble, so a C9 42 is
// cut where a checksum first fits.
class SerialLine final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SerialLine)

public:
    explicit SerialLine(QObject *parent = nullptr);

    // Opens the line (`portName` where SerialDevice::needsPortName()); false with
    // errorString() set when that fails.
    bool open(const QString &portName = {});
    QString path() const { return m_device.path(); }
    QString errorString() const { return m_device.errorString(); }

    void write(const QByteArray &bytes);
    // Feeds received bytes through the message cutter (what the terminal delivers).
    void take(const QByteArray &bytes);

    // A C9 42 longer than this is not waited for.
    static constexpr qsizetype longestTrackNameMessage = 2 + 1 + 64 + 1;
    // How long a C9 42 that no checksum fits yet waits for more bytes.
    static constexpr int trackNameWaitMs = 200;

signals:
    void messageReceived(const QByteArray &message);
    // A run of bytes that start no message.
    void bytesDropped(const QByteArray &bytes);
    // A message the computer sends, whose checksum is wrong; dropped whole.
    void checksumFailed(const QByteArray &message);

private:
    void cut(bool trackNameWaitOver);
    qsizetype longTrackNameLength() const;

    SerialDevice m_device;
    QByteArray m_pending;
    QTimer m_trackNameWait;
};
