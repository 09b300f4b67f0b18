#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

// The unit's end of a serial line as the system offers one: a pseudo-terminal made
// here where there are pseudo-terminals (its path is what the computer opens), an
// existing port by name elsewhere (COM7, one end of a virtual null-modem pair).
class SerialDevice final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SerialDevice)

public:
    explicit SerialDevice(QObject *parent = nullptr);
    ~SerialDevice() override;

    // Whether open() needs the name of a port, since none can be made here.
    static bool needsPortName();

    // `portName` is used where needsPortName(); false with errorString() set on failure.
    bool open(const QString &portName);
    // What the computer opens: the pseudo-terminal's path, or the port's name.
    QString path() const { return m_path; }
    QString errorString() const { return m_error; }

    // Like a real line: what the other end does not take in time is lost.
    void write(const QByteArray &bytes);

signals:
    void bytesArrived(const QByteArray &bytes);

private:
    struct Line;
    std::unique_ptr<Line> m_line;
    QString m_path;
    QString m_error;
};
