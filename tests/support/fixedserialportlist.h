#pragma once

#include "platform/serialportlist.h"

// The serial ports a test says the computer has.
class FixedSerialPortList final : public SerialPortList
{
public:
    QStringList portNames() const override { return names; }

    QStringList names;
};
