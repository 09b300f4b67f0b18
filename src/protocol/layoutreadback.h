#pragma once

#include <QByteArray>

class StemTableModel;

// Writes the units' group-D replies into the stem table: stem names, start tracks,
// lengths and track names, and the safe and print-master marks. Any reply changes the
// table whenever it comes, not only during a read.
class LayoutReadBack
{
public:
    // Rows a reply can name: the row sits in the high nibble of one byte.
    static constexpr int maxRows = 16;
    static constexpr int nameBytes = 8;

    explicit LayoutReadBack(StemTableModel &table);

    // One whole reply, checksum included. A reply shorter than what its command reads
    // changes nothing; a flag reply leaves rows the table does not have alone; a track
    // reply for a row that already names 128 tracks is ignored.
    void parsevk2(const QByteArray &message);

private:
    void stemName(int row, const QByteArray &message);
    void track(int row, const QByteArray &message);
    void flags(int column, const QString &mark, const QByteArray &message);
    void ensureRows(int row);

    StemTableModel &m_table;
};
