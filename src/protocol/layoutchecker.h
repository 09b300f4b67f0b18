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

    explicit LayoutChecker(const StemTableModel &table);

    QStringList findings() const;

private:
    QString rowName(int row) const;
    void checkLength(int row, QStringList &findings) const;
    void checkTracks(int row, QStringList &findings) const;
    void checkNameCharacters(int row, QStringList &findings) const;
    void checkMarks(int row, int column, QStringList &findings) const;
    void checkSlot(int row, int column, QStringList &findings) const;
    void checkNameLists(QStringList &findings) const;

    const StemTableModel &m_table;
    // The stem row of every row, found in one pass.
    std::vector<int> m_stemRows;
};
