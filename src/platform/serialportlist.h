#pragma once

#include <QStringList>

// The serial ports the computer offers, by name.
class SerialPortList
{
public:
    virtual ~SerialPortList() = default;
    virtual QStringList portNames() const = 0;
};
