/*
 * Keeps each discovery reply as a fixed array of cell strings, with a parallel vector of row notes
 * and a set of lower-cased MAC texts that must stay in step with the rows. append adds to all
 * three inside one row insertion, and clear empties all three inside one model reset and then
 * drops the highlight. data serves display text through cell, and draws only rows with a non-empty
 * note in the warning colour with the note as tooltip.
 */
#include "network/devicelistmodel.h"

#include <QColor>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Indexed by Column, so the order must match the enum; the Filler column has an empty heading.
constexpr std::array<const char16_t *, DeviceListModel::ColumnCount> headings{
    u"Swap",         u"device",    u"Unit Name",  u"Fmt", u"IP Address", u"Mac Address", u"Port",
    u"Master/Slave", u"Connected", u"Build Date", u""};

} // namespace

DeviceListModel::DeviceListModel(QObject *parent) : QAbstractTableModel(parent) {}

int DeviceListModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: any valid parent has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int DeviceListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant DeviceListModel::data(const QModelIndex &index, int role) const
{
    // Rejects invalid indexes and child indexes, so the row is inside m_rows before the at() calls
    // below.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return cell(index.row(), index.column());
    // Every role other than display needs a note; a row without one keeps the view's default look.
    const QString &rowNote = m_notes.at(std::size_t(index.row()));
    if (rowNote.isEmpty())
        return {};
    if (role == Qt::ToolTipRole || role == Qt::AccessibleDescriptionRole)
        return rowNote;
    if (role == Qt::ForegroundRole)
        return QColor(0xB3, 0x47, 0x00);
    return {};
}

QVariant DeviceListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= ColumnCount)
        return {};
    return QString::fromUtf16(headings[std::size_t(section)]);
}

QString DeviceListModel::cell(int row, int column) const
{
    if (row < 0 || std::size_t(row) >= m_rows.size() || column < 0 || column >= ColumnCount)
        throw std::out_of_range("device table cell " + std::to_string(row) + ", " +
                                std::to_string(column));
    return m_rows[std::size_t(row)][std::size_t(column)];
}

bool DeviceListModel::containsMac(const QString &macText) const
{
    return m_macs.contains(macText.toLower());
}

QString DeviceListModel::note(int row) const
{
    return m_notes.at(std::size_t(row));
}

int DeviceListModel::append(const DiscoveryReply &reply, const QString &note)
{
    const int row = int(m_rows.size());
    beginInsertRows({}, row, row);
    std::array<QString, ColumnCount> cells;
    cells[Device] = reply.device;
    cells[BuildDate] = reply.buildDate;
    cells[UnitName] = reply.unitName;
    cells[Format] = reply.format;
    cells[MacAddress] = reply.macAddress;
    cells[Role] = reply.role;
    cells[Connected] = reply.connected;
    cells[IpAddress] = reply.ipAddress;
    cells[Port] = reply.port;
    m_rows.push_back(std::move(cells));
    m_notes.push_back(note);
    // Lower-cased so that containsMac finds the same MAC however the unit wrote its letters.
    m_macs.insert(reply.macAddress.toLower());
    endInsertRows();
    return row;
}

void DeviceListModel::clear()
{
    beginResetModel();
    m_rows.clear();
    m_notes.clear();
    m_macs.clear();
    endResetModel();
    // After the reset no row exists, so only -1 can pass the range check; the signal fires only if
    // a row had been highlighted.
    setHighlightedRow(-1);
}

void DeviceListModel::setHighlightedRow(int row)
{
    // -1 means no highlight; any other value must name an existing row.
    if (row < -1 || row >= int(m_rows.size()))
        throw std::out_of_range("device table row " + std::to_string(row));
    if (row == m_highlighted)
        return;
    m_highlighted = row;
    emit highlightedRowChanged(row);
}
