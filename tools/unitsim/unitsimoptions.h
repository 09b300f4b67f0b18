#pragma once

#include "tools/unitsim/unitconfig.h"

#include <QStringList>

#include <optional>

// The simulator's command line, read into the configuration of its units.
struct UnitSimOptions
{
    UnitConfig unit;
    // A second unit of the other role in the same process, on its own address.
    std::optional<UnitConfig> secondUnit;
    // A second unit of the same role and MAC address on its own address, whose
    // discovery reply writes the MAC address in lower case.
    std::optional<UnitConfig> twinUnit;
    bool serial = false;
    // The port the serial line takes, where the system makes none (see SerialDevice).
    QString serialPort;
    bool help = false;
    bool version = false;
    QString helpText;
    // Set when the command line cannot be used: one line saying why.
    QString error;

    static UnitSimOptions parse(const QStringList &arguments);
};
