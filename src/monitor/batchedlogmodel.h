#pragma once

#include <QAbstractListModel>

#include <cstddef>

// A log shown newest first whose new lines become rows in batches. Lines added during
// one turn of the event loop wait and are inserted with one beginInsertRows: a view lays
// out its rows again on every insertion, so one insertion per line would cost more with
// every line already shown. A subclass keeps its lines oldest first; the oldest rows()
// of them are rows, the rest wait.
class BatchedLogModel : public QAbstractListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BatchedLogModel)

public:
    int rowCount(const QModelIndex &parent = {}) const override;

    // Makes every added line a row now; runs by itself once per event-loop turn.
    void flush();

protected:
    explicit BatchedLogModel(QObject *parent = nullptr);

    // How many lines the subclass holds, rows and waiting lines alike.
    virtual std::size_t lineCount() const = 0;
    // Called after a line is added: it becomes a row at the next flush().
    void lineAdded();
    // Called at the end of a flush() that made rows.
    virtual void rowsAdded() {}
    // The rows at the bottom (the oldest lines) that the subclass is about to drop
    // from its store; `drop` removes them there.
    template <typename Drop> void dropOldestRows(std::size_t count, Drop &&drop)
    {
        if (count == 0)
            return;
        beginRemoveRows({}, int(m_rows - count), int(m_rows) - 1);
        drop();
        m_rows -= count;
        endRemoveRows();
    }
    // Empties the model; `clearStore` empties the subclass's lines.
    template <typename Clear> void reset(Clear &&clearStore)
    {
        beginResetModel();
        clearStore();
        m_rows = 0;
        endResetModel();
    }
    std::size_t rows() const { return m_rows; }

private:
    std::size_t m_rows = 0;
    bool m_flushQueued = false;
};
