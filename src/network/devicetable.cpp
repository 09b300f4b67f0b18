#include "devicetable.h"

#include "devicelinks.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

DeviceTable::DeviceTable(DeviceLinks &links, QObject *parent) : QObject(parent), m_links(links)
{
    connect(&m_links, &DeviceLinks::unitConnected, this,
            [this](int unit) { setIndicator(unit, true); });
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

void DeviceTable::discover()
{
    for (DeviceListModel &list : m_lists)
        list.clear();
    m_links.log().clear();
    m_links.Tx_udp("@ZRdev");
    m_links.disconnectUnits();
    for (int unit = 0; unit < unitCount; ++unit) {
        m_kselected[std::size_t(unit)] = startText(unit);
        m_indicatorGreen[std::size_t(unit)] = false;
        m_msipaddr[std::size_t(unit)] = QString::fromLatin1(noAddress);
        emit selectionChanged(unit);
    }
}

void DeviceTable::Udpparse(const QByteArray &datagram, const QString &source)
{
    if (const std::optional<DiscoveryReply> reply = DiscoveryReply::parse(datagram, source)) {
        const int unit = reply->isMaster() ? 0 : 1;
        DeviceListModel &target = list(unit);
        if (!target.containsMac(reply->macAddress)) {
            const int row = target.append(*reply);
            target.setHighlightedRow(row);
            if (row == 0)
                select(unit, row);
        }
    }
    m_links.log().addLine(u"Data Received"_s);
}

void DeviceTable::cellClicked(int unit, int row, int column)
{
    select(unit, row);
    // Highlighted before the role dialog: a role sent from it starts a discovery that
    // empties the lists.
    list(unit).setHighlightedRow(row);
    if (column == DeviceListModel::Swap)
        emit roleDialogRequested(unit);
}

void DeviceTable::select(int unit, int row)
{
    const QString text = Updselection(unit, row);
    m_kselected.at(std::size_t(unit)) = text;
    m_msipaddr.at(std::size_t(unit)) = m_links.linkState().address(unit);
    emit selectionChanged(unit);
    m_links.v2udp_connect(unit);
}

QString DeviceTable::Updselection(int unit, int row)
{
    const DeviceListModel &source = list(unit);
    LinkState &state = m_links.linkState();
    const QString portText = source.cell(row, DeviceListModel::Port);
    state.V2_port = DiscoveryReply::linkPort(portText);
    state.address(unit) = source.cell(row, DeviceListModel::IpAddress);
    m_sunit = source.cell(row, DeviceListModel::UnitName);
    m_smacaddr = source.cell(row, DeviceListModel::MacAddress);
    state.mac(unit) = DiscoveryReply::macBytes(m_smacaddr);
    m_sdevice = source.cell(row, DeviceListModel::Device);
    state.fv2udp = true;
    return m_sdevice + u": "_s + m_sunit + u", IP Address: "_s + state.address(unit) +
           u", Mac Address: "_s + m_smacaddr + u", Port: "_s + QString::number(state.V2_port);
}

void DeviceTable::setIndicator(int unit, bool green)
{
    m_indicatorGreen.at(std::size_t(unit)) = green;
    emit selectionChanged(unit);
}
