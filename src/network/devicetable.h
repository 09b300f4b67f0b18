#pragma once

#include "network/devicelistmodel.h"
#include "network/linkstate.h"

#include <QObject>
#include <QString>

#include <array>
#include <optional>

class DeviceLinks;

// Discovery and the device table: the master and slave lists filled by the units'
// answers, and the choice of the units that device messages and addressed commands go
// to. The first unit of each role to answer is chosen without a click.
class DeviceTable final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DeviceTable)

public:
    static constexpr int unitCount = LinkState::unitCount;
    static constexpr auto noAddress = "000.000.000.000";

    // Units listed in each list at most, unless a test asks for fewer; further replies
    // are counted in the log.
    static constexpr int maxUnits = 256;

    explicit DeviceTable(DeviceLinks &links, int listCap = maxUnits, QObject *parent = nullptr);

    // Unit 0 is the master list, unit 1 the slave list; other units throw
    // std::out_of_range, as do the per-unit displays below.
    DeviceListModel &list(int unit) { return m_lists.at(std::size_t(unit)); }
    const DeviceListModel &list(int unit) const { return m_lists.at(std::size_t(unit)); }

    // What the selection display shows for a unit: its selection text, whether its
    // indicator is green, and its address for the IP address fields.
    QString kselected(int unit) const { return m_kselected.at(std::size_t(unit)); }
    bool indicatorGreen(int unit) const;
    QString msipaddr(int unit) const { return m_msipaddr.at(std::size_t(unit)); }

    // The last selected row's device and unit name texts.
    QString sdevice() const { return m_sdevice; }
    QString sunit() const { return m_sunit; }
    // The unit name of the row selected for `unit`; empty while none is.
    QString selectedName(int unit) const { return m_selectedNames.at(std::size_t(unit)); }

    static QString startText(int unit);

    // Empties the table and the communications log and broadcasts "@ZRdev"; no unit
    // stays selected. Refused, returning false, while a layout transfer runs.
    bool discover();
    // One datagram heard on the management socket. The first unit of a role is
    // selected by itself, but not while a layout transfer runs.
    void Udpparse(const QByteArray &datagram, const QString &source);
    // A click on a cell of a list: selects that row's unit; the "Swap" column also
    // asks for the role dialog. Ignored while a layout transfer runs.
    void cellClicked(int unit, int row, int column);
    // Makes the unit of a list row the one device messages of its role go to, as a click
    // does, without the click's highlight and role dialog.
    void select(int unit, int row);
    // Makes a row's unit the selected unit of its role and returns the selection text,
    // or nothing when the unit cannot be selected.
    std::optional<QString> Updselection(int unit, int row);

signals:
    // The selection display of a unit changed.
    void selectionChanged(int unit);
    void roleDialogRequested(int unit);

private:
    void showSelections();

    DeviceLinks &m_links;
    int m_listCap;
    std::array<DeviceListModel, unitCount> m_lists;
    std::array<QString, unitCount> m_kselected{startText(0), startText(1)};
    std::array<int, unitCount> m_unlisted{};
    std::array<QString, unitCount> m_msipaddr{QString::fromLatin1(noAddress),
                                              QString::fromLatin1(noAddress)};
    QString m_sdevice;
    QString m_sunit;
    std::array<QString, unitCount> m_selectedNames;
};
