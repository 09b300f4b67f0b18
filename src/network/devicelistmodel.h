#pragma once

#include "network/discoveryreply.h"

#include <QAbstractTableModel>
#include <QSet>
#include <QStringList>

#include <array>
#include <vector>

// One list of the device table: the units of one role that answered the last
// discovery, one row each, in the order they answered. Rows are only added at the end
// and removed all at once; one row may be highlighted.
class DeviceListModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DeviceListModel)

public:
    enum Column {
        Swap,
        Device,
        UnitName,
        Format,
        IpAddress,
        MacAddress,
        Port,
        Role,
        Connected,
        BuildDate,
        Filler,
        ColumnCount
    };
    // The widths of the columns; the last takes the rest of the list's width.
    static constexpr auto columnWidths = "50,60,100,40,120,140,60,100,80,100,*";

    explicit DeviceListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Throws std::out_of_range outside the table.
    QString cell(int row, int column) const;
    // Whether a row already names this MAC text, letter case ignored.
    bool containsMac(const QString &macText) const;
    // Adds the reply's row at the end and returns its number. A row with a note is
    // drawn in a warning colour, the note its tooltip.
    int append(const DiscoveryReply &reply, const QString &note = {});
    // Empty for a row without one; throws std::out_of_range outside the table.
    QString note(int row) const;
    void clear();

    // -1 when no row is highlighted.
    int highlightedRow() const { return m_highlighted; }
    void setHighlightedRow(int row);

signals:
    void highlightedRowChanged(int row);

private:
    std::vector<std::array<QString, ColumnCount>> m_rows;
    std::vector<QString> m_notes;
    // The rows' MAC texts in lower case, so that a reply is checked in constant time.
    QSet<QString> m_macs;
    int m_highlighted = -1;
};
