#pragma once

#include <QAbstractListModel>
#include <QString>

#include <vector>

// The communications log: one line of text per event of the network links, newest
// first. Lines added during one turn of the event loop become rows together, so that
// a burst of datagrams costs the view one layout pass. The oldest lines go when the
// log grows past its cap.
class CommsLogModel final : public QAbstractListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CommsLogModel)

public:
    static constexpr int maxLines = 20000;

    explicit CommsLogModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Adds a line above all others; it becomes a row at flush().
    void addLine(const QString &line);
    // Makes every added line a row now; runs by itself once per event-loop turn.
    void flush();
    // Removes every line, rows and lines still waiting alike.
    void clear();

    // Every line, rows and waiting lines alike, newest first.
    QStringList lines() const;
    // The text of row `row` (0 is the newest); throws std::out_of_range.
    QString line(int row) const;

private:
    // Oldest first; the first m_rows of them are rows, the rest wait for flush().
    std::vector<QString> m_lines;
    std::size_t m_rows = 0;
    bool m_flushQueued = false;
};
