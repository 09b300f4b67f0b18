/*
 * Asks the system afresh on each call and returns only the ports' names.
 */
#include "platform/systemserialportlist.h"

#include <QSerialPortInfo>

QStringList SystemSerialPortList::portNames() const
{
    QStringList names;
    for (const QSerialPortInfo &port : QSerialPortInfo::availablePorts())
        names.append(port.portName());
    return names;
}
