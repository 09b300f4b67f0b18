#include "serial/v2serial.h"

#include "platform/dialogprovider.h"
#include "platform/faultguard.h"
#include "platform/serialportlist.h"
#include "settings/configstore.h"

using namespace Qt::StringLiterals;

V2Serial::V2Serial(SerialPortList &ports, ConfigStore &config, DialogProvider &dialogs,
                   FaultGuard &faults, QObject *parent)
    : QObject(parent), m_ports(ports), m_config(config), m_dialogs(dialogs)
{
    m_assembler.parseinput = [this](const QByteArray &message) { emit parseinput(message); };
    m_assembler.debugerror = [this](const QString &text) { emit debugerror(text); };
    connect(&m_port, &QSerialPort::readyRead, this, faults.guard(this, &V2Serial::dataArrived));
    connect(&m_port, &QSerialPort::errorOccurred, this, faults.guard(this, &V2Serial::portError));
    // The port writes in the background; bytes that left it end a run of failures.
    connect(&m_port, &QSerialPort::bytesWritten, this, [this] { m_writeFailures = 0; });
}

void V2Serial::init()
{
    m_port.setBaudRate(QSerialPort::Baud38400);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::OddParity);
    m_port.setStopBits(QSerialPort::TwoStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (m_port.isOpen())
        m_port.setDataTerminalReady(false);
}

void V2Serial::portopen(int portNumber)
{
    if (m_port.isOpen())
        m_port.close();
    m_writeFailures = 0;
    init();
    const QStringList names = m_ports.portNames();
    if (portNumber < 0) {
        m_serialopen = false;
        m_portname = u"None"_s;
    } else {
        m_port.setPortName(portNumber < names.size() ? names.at(portNumber) : QString());
        m_serialopen = portNumber < names.size() && m_port.open(QIODevice::ReadWrite);
        if (m_serialopen) {
            // Applied once more: some settings take effect only on an open port.
            init();
            m_portname = names.at(portNumber);
            m_config.putconfig(u"controlport"_s, m_portname);
        } else {
            m_portname = u"None"_s;
            m_dialogs.showMessage(u"Error opening Controller serial port"_s);
        }
    }
    emit newname(m_portname);
}

bool V2Serial::write(const QByteArray &message)
{
    if (!m_serialopen)
        return false;
    return m_port.write(message) == message.size();
}

void V2Serial::portError(QSerialPort::SerialPortError error)
{
    if (!m_serialopen)
        return;
    // A resource error is a port that is gone, such as an unplugged USB adapter; left
    // open it would take every message and could spin on its hang-up.
    const bool gone = error == QSerialPort::ResourceError;
    const bool refusing = error == QSerialPort::WriteError && ++m_writeFailures >= maxWriteFailures;
    if (gone || refusing)
        lose(m_port.errorString());
}

void V2Serial::lose(const QString &reason)
{
    const QString lost = m_portname;
    m_port.close();
    m_serialopen = false;
    m_portname = u"None"_s;
    m_writeFailures = 0;
    emit newname(m_portname);
    emit stopped(lost, reason);
}

void V2Serial::dataArrived()
{
    // A notification while a block is still being handled (a handler showing a message
    // box, say) leaves its bytes in the port for the next one.
    if (m_v2flag)
        return;
    m_v2flag = true;
    const QByteArray block = m_port.readAll();
    struct FlagReset
    {
        bool &flag;
        ~FlagReset() { flag = false; }
    } reset{m_v2flag};
    m_assembler.newrxdata(block);
}
