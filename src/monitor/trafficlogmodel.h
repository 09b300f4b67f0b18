#pragma once

#include "monitor/batchedlogmodel.h"

#include <QByteArray>
#include <QStringList>

#include <vector>

// The traffic monitor's lines, newest first. Lines are kept as their raw bytes in one
// shared buffer and turned into hexadecimal text only when a view asks, so that a
// long session stays small and adding a line costs the same however many there are.
// Of a long datagram only the bytes its line shows are kept, with its length.
class TrafficLogModel final : public BatchedLogModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TrafficLogModel)

public:
    explicit TrafficLogModel(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Adds a line above all others: the prefix, then each byte as two hexadecimal
    // digits and a blank; past the first logbytes::shownBytes bytes, "… " and the length
    // instead. It becomes a row at flush().
    void addLine(QByteArrayView bytes, const QString &prefix = {});
    // Removes every line, rows and lines still waiting alike.
    void clear();

    // The text of row `row` (0 is the newest); throws std::out_of_range.
    QString line(int row) const;
    // Every line, rows and waiting lines alike, oldest first, each after its time.
    QStringList timedLines() const;
    // The bytes held for all lines, rows and waiting lines alike.
    qsizetype keptBytes() const { return m_bytes.size(); }

private:
    std::size_t lineCount() const override { return m_entries.size(); }

    struct Entry
    {
        qint64 time;
        qsizetype offset;
        // Of the whole line; m_bytes keeps only what the line shows.
        quint32 length;
        quint32 prefix;
    };

    quint32 prefixIndex(const QString &prefix);
    QString text(const Entry &entry) const;

    QByteArray m_bytes;
    // Oldest first.
    std::vector<Entry> m_entries;
    QStringList m_prefixes;
};
