#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>

class CliOutput;
class DeviceLinks;
class DeviceTable;

// Picks, from the units that answered the discovery, the ones a command talks to.
class UnitPicker
{
public:
    UnitPicker(DeviceTable &table, const DeviceLinks &links, CliOutput &output);

    // Selects the unit of `role` (0 master, 1 slave) at `address`, or the only one that
    // answered; false, after a message, when there is none to take or several.
    bool selectUnit(int role, const std::optional<QString> &address, bool required);
    // The role and row of the unit with the MAC address `mac`.
    std::optional<std::pair<int, int>> findUnit(const QByteArray &mac) const;

private:
    DeviceTable &m_table;
    const DeviceLinks &m_links;
    CliOutput &m_output;
};
