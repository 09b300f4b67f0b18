#pragma once

#include <QStringList>

#include <vector>

class StemTableModel;

// Lists, in plain words, everything in the stem table that the layout messages
// cannot carry, so that a write can be refused before anything is sent. Each
// finding names the row (counted from 1) and its stem.
class LayoutChecker
{
public:
    static constexpr int maxRows = 16;
    static constexpr int maxNameEntries = 128;
    // The most tracks a "Len" can name: every track of a port.
    static constexpr int maxLength = 128;
    // A track name longer than this breaks the framing of the serial line.
    static constexpr int serialTrackNameLength = 8;

    // Which way the layout is to go: the serial line carries less than a datagram.
    enum class Route { Network, Serial };

    explicit LayoutChecker(const StemTableModel &table, Route route = Route::Network);

    // A table without a stem row is nothing to write ("No Stems defined").
    bool hasStems() const;
    QStringList findings() const;

private:
    QString rowName(int row) const;
    void checkStemRow(int row, QStringList &findings) const;
    void checkNumbers(int row, QStringList &findings) const;
    void checkSerialTrackNames(int row, QStringList &findings) const;
    void checkLength(int row, QStringList &findings) const;
    void checkTracks(int row, QStringList &findings) const;
    void checkNameCharacters(int row, QStringList &findings) const;
    void checkMarks(int row, int column, QStringList &findings) const;
    void checkSlot(int row, int column, QStringList &findings) const;
    void checkNameLists(QStringList &findings) const;

    const StemTableModel &m_table;
    Route m_route;
    // The stem row of every row, found in one pass.
    std::vector<int> m_stemRows;
};
