/*
 * Keeps the row count apart from the subclass's lines and turns waiting lines into rows.
 * lineAdded() queues at most one flush() per event-loop turn, and flush() inserts every waiting
 * line at the top.
 */
#include "monitor/batchedlogmodel.h"

BatchedLogModel::BatchedLogModel(QObject *parent) : QAbstractListModel(parent) {}

int BatchedLogModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows);
}

void BatchedLogModel::lineAdded()
{
    if (m_flushQueued)
        return;
    // The flag is set before queueing, so more lines in the same turn do not queue again.
    m_flushQueued = true;
    QMetaObject::invokeMethod(this, &BatchedLogModel::flush, Qt::QueuedConnection);
}

void BatchedLogModel::flush()
{
    // The flag is cleared first, so a line added from rowsAdded() queues a new flush. A queued
    // flush that runs after a direct call finds nothing waiting.
    m_flushQueued = false;
    // For example, with 10 lines and 7 rows, 3 lines wait and become rows 0 to 2.
    const std::size_t waiting = lineCount() - m_rows;
    if (waiting == 0)
        return;
    // Row 0 is the newest line, so the waiting lines become rows 0 onward.
    beginInsertRows({}, 0, int(waiting) - 1);
    // The count changes between begin and end, so the view reads the new row count.
    m_rows = lineCount();
    endInsertRows();
    rowsAdded();
}
