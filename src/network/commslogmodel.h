#pragma once

#include "monitor/batchedlogmodel.h"

#include <QString>

#include <vector>

// The communications log: one line of text per event of the network links, newest
// first, a burst of them made rows at once. The oldest lines go when the log grows past
// its cap.
class CommsLogModel final : public BatchedLogModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CommsLogModel)

public:
    static constexpr int maxLines = 20000;

    explicit CommsLogModel(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Adds a line above all others; it becomes a row at flush().
    void addLine(const QString &line);
    // Removes every line, rows and lines still waiting alike.
    void clear();

    // Every line, rows and waiting lines alike, newest first.
    QStringList lines() const;
    // The text of row `row` (0 is the newest); throws std::out_of_range.
    QString line(int row) const;
    // Every line, rows and waiting lines alike, oldest first, each after its time.
    QStringList timedLines() const;

private:
    std::size_t lineCount() const override { return m_lines.size(); }
    void rowsAdded() override;

    // Oldest first, each line's time beside it.
    std::vector<QString> m_lines;
    std::vector<qint64> m_times;
};
