#include "monitor/trafficlogmodel.h"

#include "text/logbytes.h"

#include <algorithm>
#include <stdexcept>

TrafficLogModel::TrafficLogModel(QObject *parent) : QAbstractListModel(parent)
{
    m_prefixes.append(QString());
}

int TrafficLogModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows);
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
    const qsizetype known = m_prefixes.indexOf(prefix);
    if (known >= 0)
        return quint32(known);
    m_prefixes.append(prefix);
    return quint32(m_prefixes.size() - 1);
}

void TrafficLogModel::addLine(QByteArrayView bytes, const QString &prefix)
{
    m_entries.push_back({m_bytes.size(), quint32(bytes.size()), prefixIndex(prefix)});
    m_bytes.append(logbytes::shown(bytes));
    if (!m_flushQueued) {
        m_flushQueued = true;
        QMetaObject::invokeMethod(this, &TrafficLogModel::flush, Qt::QueuedConnection);
    }
}

void TrafficLogModel::flush()
{
    m_flushQueued = false;
    const std::size_t waiting = m_entries.size() - m_rows;
    if (waiting == 0)
        return;
    // Row 0 is the newest entry, so the waiting lines become rows 0 onward.
    beginInsertRows({}, 0, int(waiting) - 1);
    m_rows = m_entries.size();
    endInsertRows();
}

void TrafficLogModel::clear()
{
    beginResetModel();
    m_rows = 0;
    m_entries.clear();
    m_entries.shrink_to_fit();
    m_bytes.clear();
    m_bytes.squeeze();
    endResetModel();
}

QString TrafficLogModel::line(int row) const
{
    if (row < 0 || std::size_t(row) >= m_rows)
        throw std::out_of_range("traffic line " + std::to_string(row));
    const Entry &entry = m_entries[m_rows - 1 - std::size_t(row)];
    const QByteArrayView kept = QByteArrayView(m_bytes).sliced(
        entry.offset, std::min<qsizetype>(entry.length, logbytes::shownBytes));
    return m_prefixes.at(entry.prefix) + logbytes::hex(kept, entry.length);
}
