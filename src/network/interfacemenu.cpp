/*
 * Keeps the interface menu's rows and chosen row and passes the user's choice to the management
 * socket; each change emits changed so the tab redraws. Row 0 is always "Default" and row n names
 * listed interface n-1.
 */
#include "network/interfacemenu.h"

#include "network/devicelinks.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

InterfaceMenu::InterfaceMenu(NetworkInterfaceList &interfaces, DeviceLinks &links, QObject *parent)
    : QObject(parent), m_interfaces(interfaces), m_links(links)
{
}

void InterfaceMenu::open()
{
    refresh();
    // Opening shows "Default" whatever interface refresh matched, and emits again so views see the
    // override.
    m_selected = 0;
    emit changed();
}

void InterfaceMenu::refresh()
{
    m_listed = m_interfaces.interfaces();
    m_rows = QStringList{u"Default"_s};
    for (qsizetype index = 0; index < m_listed.size(); ++index)
        m_rows.append(u"N/W-"_s + QString::number(index));
    // The row of the interface the socket uses now, which the new list may have moved;
    // none when that interface is gone.
    const std::optional<NetworkInterfaceList::Interface> &chosen =
        m_links.management().chosenInterface();
    // With no interface chosen, the system's choice is in use, which is row 0. With one chosen,
    // the row stays -1 unless its name is found; a chosen interface now at list index 2 gives row
    // 3.
    m_selected = chosen ? -1 : 0;
    for (qsizetype index = 0; chosen && index < m_listed.size(); ++index) {
        if (m_listed.at(index).name == chosen->name)
            m_selected = int(index) + 1;
    }
    emit changed();
}

void InterfaceMenu::choose(int row)
{
    // The valid rows run from 0 to the listed count, because of the extra "Default" row.
    if (row < 0 || row >= m_rows.size())
        throw std::out_of_range("interface row " + std::to_string(row));
    m_selected = row;
    if (row == 0) {
        // Row 0 shows the system's default address, then rebinds with no interface chosen.
        showDefaultAddress();
        m_links.management().setInterface(std::nullopt);
    } else {
        const NetworkInterfaceList::Interface &chosen = m_listed.at(row - 1);
        m_localaddress = chosen.address.toString();
        emit changed();
        m_links.management().setInterface(chosen);
    }
}

void InterfaceMenu::showDefaultAddress()
{
    m_localaddress = m_interfaces.defaultAddress().toString();
    emit changed();
}
