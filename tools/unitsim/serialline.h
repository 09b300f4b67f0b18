#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class QSocketNotifier;

// The unit's end of a serial line, made as a pseudo-terminal: the computer opens the
// printed path as its serial port. Cuts the byte stream into device messages by
// their count nibble and checksum, sliding on one byte past anything that is not one.
// A track name longer than eight characters runs past its count nibble, so a C9 42 is
// cut where a checksum first fits.
class SerialLine final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SerialLine)

public:
    explicit SerialLine(QObject *parent = nullptr);
    ~SerialLine() override;

    // Creates the pseudo-terminal; false with errorString() set when that fails.
    bool open();
    QString path() const { return m_path; }
    QString errorString() const { return m_error; }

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
    void readAvailable();
    void cut(bool trackNameWaitOver);
    qsizetype longTrackNameLength() const;

    int m_master = -1;
    int m_slave = -1;
    QString m_path;
    QString m_error;
    QByteArray m_pending;
    QTimer m_trackNameWait;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
