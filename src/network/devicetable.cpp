/*
 * Runs discovery and the choice of units: discover empties both lists and the log, broadcasts
 * "@ZRdev" and drops the selection, and each reply then reaches Udpparse, which files it in the
 * master or slave list by role. Rows are chosen by a click, by select, or by themselves when they
 * are first in their list; each path goes through Updselection, which hands address, MAC and port
 * to DeviceLinks::selectUnit. The per-unit display texts are then updated and selectionChanged is
 * emitted for both units.
 */
#include "network/devicetable.h"

#include "network/devicelinks.h"
#include "network/unitrole.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

DeviceTable::DeviceTable(DeviceLinks &links, int listCap, QObject *parent)
    : QObject(parent), m_links(links), m_listCap(listCap)
{
}

QString DeviceTable::startText(int unit)
{
    switch (unit) {
    case 0:
        return u"Select the Master DU-1z2/2/3 System"_s;
    case 1:
        return u"Select the Slave on dual DU-1z2/2/3 System"_s;
    default:
        throw std::out_of_range("unit " + std::to_string(unit));
    }
}

bool DeviceTable::indicatorGreen(int unit) const
{
    // Taken from the link, not from the selection text: after a failed bind the text still names
    // the unit while the indicator stays off.
    return m_links.fconnected(unit);
}

bool DeviceTable::discover()
{
    // A discovery drops the selection, which would leave the transfer without units.
    if (m_links.transferRunning())
        return false;
    for (DeviceListModel &list : m_lists)
        list.clear();
    // Counts of unlisted replies start again at zero for each discovery.
    m_unlisted = {};
    m_links.log().clear();
    m_links.management().Tx_udp("@ZRdev");
    m_links.disconnectUnits();
    for (int unit = 0; unit < unitCount; ++unit) {
        m_kselected[std::size_t(unit)] = startText(unit);
        m_msipaddr[std::size_t(unit)] = QString::fromLatin1(noAddress);
        m_selectedNames[std::size_t(unit)].clear();
    }
    showSelections();
    return true;
}

void DeviceTable::Udpparse(const QByteArray &datagram, const QString &source)
{
    if (const std::optional<DiscoveryReply> reply = DiscoveryReply::parse(datagram, source)) {
        // Any role other than "M", in either case, goes to the slave list.
        const int unit = reply->isMaster() ? 0 : 1;
        DeviceListModel &target = list(unit);
        // A second reply from a MAC already listed adds nothing, though "Data Received" is still
        // logged.
        if (!target.containsMac(reply->macAddress)) {
            // With a cap of 256 and 256 rows, the next new unit makes the count 1 and logs "1
            // further replies not listed".
            if (target.rowCount() >= m_listCap) {
                const int unlisted = ++m_unlisted.at(std::size_t(unit));
                m_links.log().addLine(u"%1 list full at %2 units: %3 further replies not listed"_s
                                          .arg(unitrole::caption(unit))
                                          .arg(m_listCap)
                                          .arg(unlisted));
            } else {
                const int row =
                    target.append(*reply, m_links.management().subnetNote(reply->ipAddress));
                target.setHighlightedRow(row);
                // Only the first row of a list is chosen by itself; later replies never take the
                // selection away.
                if (row == 0 && !m_links.transferRunning())
                    select(unit, row);
            }
        }
    }
    // Logged for every datagram, including ones that parse rejects.
    m_links.log().addLine(u"Data Received"_s);
}

void DeviceTable::cellClicked(int unit, int row, int column)
{
    if (m_links.transferRunning())
        return;
    select(unit, row);
    // Highlighted before the role dialog: a role sent from it starts a discovery that
    // empties the lists.
    list(unit).setHighlightedRow(row);
    if (column == DeviceListModel::Swap)
        emit roleDialogRequested(unit);
}

void DeviceTable::select(int unit, int row)
{
    // Empty only for a unit with no link port; a failed bind still returns text.
    const std::optional<QString> text = Updselection(unit, row);
    // A unit that cannot be selected leaves its role without one.
    m_kselected.at(std::size_t(unit)) = text ? *text : startText(unit);
    m_selectedNames.at(std::size_t(unit)) = text ? m_sunit : QString();
    m_msipaddr.at(std::size_t(unit)) =
        text ? m_links.linkState().address(unit) : QString::fromLatin1(noAddress);
    showSelections();
}

std::optional<QString> DeviceTable::Updselection(int unit, int row)
{
    const DeviceListModel &source = list(unit);
    // The port cell is read as hexadecimal, so "1F90" gives 8080; text without leading hex digits
    // gives 0, which selectUnit refuses.
    const DeviceLinks::Unit selected{
        source.cell(row, DeviceListModel::IpAddress), source.cell(row, DeviceListModel::MacAddress),
        DiscoveryReply::linkPort(source.cell(row, DeviceListModel::Port))};
    if (m_links.selectUnit(unit, selected) == DeviceLinks::Selection::NoLinkPort)
        return std::nullopt;
    // Set only once the unit had a link port, whether or not the bind then worked.
    m_sunit = source.cell(row, DeviceListModel::UnitName);
    m_sdevice = source.cell(row, DeviceListModel::Device);
    return m_sdevice + u": "_s + m_sunit + u", IP Address: "_s + selected.address +
           u", Mac Address: "_s + selected.mac + u", Port: "_s + QString::number(selected.port);
}

// A selection or its failure can change both indicators: the units share one socket.
void DeviceTable::showSelections()
{
    // Both are signalled, since one unit's bind failure also disconnects the other.
    for (int unit = 0; unit < unitCount; ++unit)
        emit selectionChanged(unit);
}
