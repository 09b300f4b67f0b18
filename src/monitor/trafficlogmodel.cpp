/*
 * Stores each line as its time, an offset into m_bytes, its full length and an index into a table
 * of prefixes. Text is built only when asked, by text(). line() counts rows from the newest row,
 * while timedLines() reads every stored line, waiting ones too.
 */
#include "monitor/trafficlogmodel.h"

#include "monitor/logtime.h"
#include "text/logbytes.h"

#include <algorithm>
#include <stdexcept>

TrafficLogModel::TrafficLogModel(QObject *parent) : BatchedLogModel(parent)
{
    // Index 0 is the empty prefix, so lines without a prefix share it.
    m_prefixes.append(QString());
}

QVariant TrafficLogModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return line(index.row());
    return {};
}

quint32 TrafficLogModel::prefixIndex(const QString &prefix)
{
    // Each distinct prefix is stored once; a line keeps only its index.
    const qsizetype known = m_prefixes.indexOf(prefix);
    if (known >= 0)
        return quint32(known);
    m_prefixes.append(prefix);
    return quint32(m_prefixes.size() - 1);
}

void TrafficLogModel::addLine(QByteArrayView bytes, const QString &prefix)
{
    // The offset is taken before the append, and the length is that of the whole message, not of
    // what is stored.
    m_entries.push_back(
        {logtime::now(), m_bytes.size(), quint32(bytes.size()), prefixIndex(prefix)});
    m_bytes.append(logbytes::shown(bytes));
    lineAdded();
}

void TrafficLogModel::clear()
{
    // The store is emptied between begin and end of the reset, so views never see entries that are
    // not there.
    reset([this] {
        m_entries.clear();
        m_entries.shrink_to_fit();
        m_bytes.clear();
        m_bytes.squeeze();
    });
}

QString TrafficLogModel::line(int row) const
{
    if (row < 0 || std::size_t(row) >= rows())
        throw std::out_of_range("traffic line " + std::to_string(row));
    // Entries are oldest first, and only the first rows() of them are rows. With 5 rows, row 0 is
    // entry 4, and waiting lines cannot be reached.
    return text(m_entries[rows() - 1 - std::size_t(row)]);
}

QStringList TrafficLogModel::timedLines() const
{
    QStringList lines;
    lines.reserve(qsizetype(m_entries.size()));
    for (const Entry &entry : m_entries)
        lines.append(logtime::stamped(entry.time, text(entry)));
    return lines;
}

QString TrafficLogModel::text(const Entry &entry) const
{
    // At most shownBytes bytes are read from the entry's offset. hex() also gets the full length,
    // so it can show it.
    const QByteArrayView kept = QByteArrayView(m_bytes).sliced(
        entry.offset, std::min<qsizetype>(entry.length, logbytes::shownBytes));
    return m_prefixes.at(entry.prefix) + logbytes::hex(kept, entry.length);
}
