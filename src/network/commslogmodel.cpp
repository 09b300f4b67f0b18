#include "network/commslogmodel.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

CommsLogModel::CommsLogModel(QObject *parent) : QAbstractListModel(parent) {}

int CommsLogModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows);
}

QVariant CommsLogModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return line(index.row());
    // A tip renders text that looks like markup; a line quoting a datagram is shown as
    // it stands.
    if (role == Qt::ToolTipRole)
        return QString(u"<p style=\"white-space:pre-wrap\">"_s + line(index.row()).toHtmlEscaped() +
                       u"</p>"_s);
    return {};
}

void CommsLogModel::addLine(const QString &line)
{
    m_lines.push_back(line);
    if (!m_flushQueued) {
        m_flushQueued = true;
        QMetaObject::invokeMethod(this, &CommsLogModel::flush, Qt::QueuedConnection);
    }
}

void CommsLogModel::flush()
{
    m_flushQueued = false;
    const std::size_t waiting = m_lines.size() - m_rows;
    if (waiting > 0) {
        // Row 0 is the newest line, so the waiting lines become rows 0 onward.
        beginInsertRows({}, 0, int(waiting) - 1);
        m_rows = m_lines.size();
        endInsertRows();
    }
    if (m_rows > std::size_t(maxLines)) {
        const std::size_t excess = m_rows - std::size_t(maxLines);
        beginRemoveRows({}, maxLines, int(m_rows) - 1);
        m_lines.erase(m_lines.begin(), m_lines.begin() + std::ptrdiff_t(excess));
        m_rows = m_lines.size();
        endRemoveRows();
    }
}

void CommsLogModel::clear()
{
    beginResetModel();
    m_lines.clear();
    m_rows = 0;
    endResetModel();
}

QStringList CommsLogModel::lines() const
{
    return {m_lines.crbegin(), m_lines.crend()};
}

QString CommsLogModel::line(int row) const
{
    if (row < 0 || std::size_t(row) >= m_rows)
        throw std::out_of_range("communications log line " + std::to_string(row));
    return m_lines[m_rows - 1 - std::size_t(row)];
}
