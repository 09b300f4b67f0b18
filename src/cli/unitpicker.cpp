/*
 * Chooses units for the CLI commands from the rows the discovery filled in. selectUnit() matches
 * by IP text or takes the only answer, then selects the unit and checks its link. findUnit() looks
 * for a MAC address across every role's list.
 */
#include "cli/unitpicker.h"

#include "cli/clioutput.h"
#include "network/devicelinks.h"
#include "network/devicetable.h"
#include "network/discoveryreply.h"
#include "network/unitrole.h"

#include <QStringList>

using namespace Qt::StringLiterals;

UnitPicker::UnitPicker(DeviceTable &table, const DeviceLinks &links, CliOutput &output)
    : m_table(table), m_links(links), m_output(output)
{
}

bool UnitPicker::selectUnit(int role, const std::optional<QString> &address, bool required)
{
    const DeviceListModel &list = m_table.list(role);
    QStringList answered;
    for (int row = 0; row < list.rowCount(); ++row)
        answered.append(list.cell(row, DeviceListModel::IpAddress));
    // -1 means no unit is chosen. An optional role with no answers returns true without selecting
    // anything.
    int chosen = -1;
    if (address) {
        chosen = int(answered.indexOf(*address));
        if (chosen < 0) {
            m_output.message(u"No %1 answered from %2"_s.arg(unitrole::name(role), *address));
            return false;
        }
    } else if (answered.size() == 1) {
        chosen = 0;
    } else if (answered.size() > 1) {
        m_output.message(u"Several %1s answered (%2); choose one with --%1"_s.arg(
            unitrole::name(role), answered.join(u", "_s)));
        return false;
    } else if (required) {
        m_output.message(u"No %1 answered the discovery"_s.arg(unitrole::name(role)));
        return false;
    }
    if (chosen >= 0) {
        m_table.select(role, chosen);
        // Selecting a unit is not enough: the link for that role must have connected.
        if (!m_links.fconnected(role)) {
            m_output.message(u"The %1 at %2 could not be selected"_s.arg(unitrole::name(role),
                                                                         answered.at(chosen)));
            return false;
        }
    }
    return true;
}

std::optional<std::pair<int, int>> UnitPicker::findUnit(const QByteArray &mac) const
{
    // The master's list is searched before the slave's, and the first row with the MAC address
    // wins.
    for (int role = 0; role < DeviceTable::unitCount; ++role) {
        const DeviceListModel &list = m_table.list(role);
        for (int row = 0; row < list.rowCount(); ++row) {
            if (DiscoveryReply::macBytes(list.cell(row, DeviceListModel::MacAddress)) == mac)
                return std::pair{role, row};
        }
    }
    return std::nullopt;
}
