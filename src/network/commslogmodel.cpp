/*
 * Keeps the log's lines oldest first in two parallel vectors, one of texts and one of times. Rows
 * are shown in reverse order, so row 0 is the newest line. The batching base class turns added
 * lines into rows, and rowsAdded then trims the front of the vectors to maxLines.
 */
#include "network/commslogmodel.h"

#include "monitor/logtime.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

CommsLogModel::CommsLogModel(QObject *parent) : BatchedLogModel(parent) {}

QVariant CommsLogModel::data(const QModelIndex &index, int role) const
{
    // An invalid index, or one with a parent, yields no data.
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
    m_times.push_back(logtime::now());
    lineAdded();
}

void CommsLogModel::rowsAdded()
{
    if (rows() <= std::size_t(maxLines))
        return;
    // For example, 20005 rows give an excess of 5, so the first five, oldest, entries leave both
    // vectors.
    const std::size_t excess = rows() - std::size_t(maxLines);
    dropOldestRows(excess, [this, excess] {
        // Both vectors are erased by the same count, so index at keeps pairing a line with its
        // time.
        m_lines.erase(m_lines.begin(), m_lines.begin() + std::ptrdiff_t(excess));
        m_times.erase(m_times.begin(), m_times.begin() + std::ptrdiff_t(excess));
    });
}

void CommsLogModel::clear()
{
    reset([this] {
        m_lines.clear();
        m_times.clear();
    });
}

QStringList CommsLogModel::lines() const
{
    // Reverse iterators turn the oldest-first store into newest-first order.
    return {m_lines.crbegin(), m_lines.crend()};
}

QStringList CommsLogModel::timedLines() const
{
    QStringList lines;
    lines.reserve(qsizetype(m_lines.size()));
    for (std::size_t at = 0; at < m_lines.size(); ++at)
        lines.append(logtime::stamped(m_times.at(at), m_lines.at(at)));
    return lines;
}

QString CommsLogModel::line(int row) const
{
    if (row < 0 || std::size_t(row) >= rows())
        throw std::out_of_range("communications log line " + std::to_string(row));
    // Row 0 maps to the last element: with 3 rows, row 0 reads m_lines[2] and row 2 reads
    // m_lines[0].
    return m_lines[rows() - 1 - std::size_t(row)];
}
