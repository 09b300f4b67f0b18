#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QStringList>

#include <vector>

// The traffic monitor's lines, newest first. Lines are kept as their raw bytes in one
// shared buffer and turned into hexadecimal text only when a view asks, so that a
// long session stays small and adding a line costs the same however many there are.
// Of a long datagram only the bytes its line shows are kept, with its length.
// New lines wait for the next turn of the event loop and join the rows together: a
// view lays out its rows again on every insertion, so one insertion per line would
// cost more with every line already shown.
class TrafficLogModel final : public QAbstractListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TrafficLogModel)

public:
    explicit TrafficLogModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Adds a line above all others: the prefix, then each byte as two hexadecimal
    // digits and a blank; past the first logbytes::shownBytes bytes, "… " and the length
    // instead. It becomes a row at flush().
    void addLine(QByteArrayView bytes, const QString &prefix = {});
    // Makes every added line a row now; runs by itself once per event-loop turn.
    void flush();
    // Removes every line, rows and lines still waiting alike.
    void clear();

    // The text of row `row` (0 is the newest); throws std::out_of_range.
    QString line(int row) const;
    // The bytes held for all lines, rows and waiting lines alike.
    qsizetype keptBytes() const { return m_bytes.size(); }

private:
    struct Entry
    {
        qsizetype offset;
        // Of the whole line; m_bytes keeps only what the line shows.
        quint32 length;
        quint32 prefix;
    };

    quint32 prefixIndex(const QString &prefix);

    QByteArray m_bytes;
    // Oldest first; the first m_rows of them are rows, the rest wait for flush().
    std::vector<Entry> m_entries;
    std::size_t m_rows = 0;
    bool m_flushQueued = false;
    QStringList m_prefixes;
};
