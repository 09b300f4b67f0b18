#pragma once

#include "serial/messageassembler.h"

#include <QObject>
#include <QSerialPort>

class ConfigStore;
class DialogProvider;
class FaultGuard;
class SerialPortList;

// The serial RS-422 link to the units: a port with the units' line settings whose byte
// stream is cut into device messages. Messages go out unchanged through write().
class V2Serial final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(V2Serial)

public:
    // Writes that fail one after another before the port counts as lost.
    static constexpr int maxWriteFailures = 3;

    V2Serial(SerialPortList &ports, ConfigStore &config, DialogProvider &dialogs,
             FaultGuard &faults, QObject *parent = nullptr);

    // The line settings: 38400 baud, 8 data bits, odd parity, 2 stop bits, no flow
    // control, DTR not asserted.
    void init();
    // Closes the port and opens the machine's port `portNumber` (in the order the
    // platform lists them); below 0 opens none.
    void portopen(int portNumber);

    bool serialopen() const { return m_serialopen; }
    QString portname() const { return m_portname; }
    const QSerialPort &port() const { return m_port; }

    // Writes a whole message, checksum included, to the open port; false when no port
    // is open or the port refused it.
    bool write(const QByteArray &message);

signals:
    void parseinput(const QByteArray &message);
    void newname(const QString &name);
    void debugerror(const QString &text);
    // The open port was lost (unplugged, hung up or refusing every write) and has been
    // closed; `reason` says why.
    void stopped(const QString &portName, const QString &reason);

private:
    void dataArrived();
    void portError(QSerialPort::SerialPortError error);
    void lose(const QString &reason);

    SerialPortList &m_ports;
    ConfigStore &m_config;
    DialogProvider &m_dialogs;
    QSerialPort m_port;
    MessageAssembler m_assembler;
    bool m_serialopen = false;
    QString m_portname;
    bool m_v2flag = false;
    int m_writeFailures = 0;
};
