#pragma once

#include "platform/serialportlist.h"

// The serial ports the operating system reports now.
class SystemSerialPortList final : public SerialPortList
{
public:
    QStringList portNames() const override;
};
