#include "platform/serialdevice.h"

#include <QSerialPort>

// Windows has no pseudo-terminals: the unit takes one end of a null-modem pair (a
// virtual one such as com0com's) and the computer opens the other.
struct SerialDevice::Line
{
    QSerialPort port;
};

SerialDevice::SerialDevice(QObject *parent) : QObject(parent), m_line(std::make_unique<Line>()) {}

SerialDevice::~SerialDevice() = default;

bool SerialDevice::needsPortName()
{
    return true;
}

bool SerialDevice::open(const QString &portName)
{
    QSerialPort &port = m_line->port;
    port.setPortName(portName);
    // The line as the program sets its own end.
    port.setBaudRate(QSerialPort::Baud38400);
    port.setDataBits(QSerialPort::Data8);
    port.setParity(QSerialPort::OddParity);
    port.setStopBits(QSerialPort::TwoStop);
    port.setFlowControl(QSerialPort::NoFlowControl);
    if (!port.open(QIODevice::ReadWrite)) {
        m_error = port.errorString();
        return false;
    }
    m_path = portName;
    connect(&port, &QSerialPort::readyRead, this,
            [this] { emit bytesArrived(m_line->port.readAll()); });
    return true;
}

void SerialDevice::write(const QByteArray &bytes)
{
    if (m_line->port.isOpen())
        m_line->port.write(bytes);
}
