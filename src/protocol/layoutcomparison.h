#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class StemTableModel;

// One cell in which a unit's read-back differs from what the layout writes.
struct LayoutDifference
{
    // Counted from 1, as the table shows rows.
    int row = 0;
    QString stem;
    QString column;
    QString inLayout;
    QString onUnit;

    bool operator==(const LayoutDifference &) const = default;
};

// Compares two read-backs cell by cell, over the cells a read carries.
class LayoutComparison
{
public:
    // Row by row, in column order; a row that one table lacks reads as empty there.
    static QList<LayoutDifference> differences(const StemTableModel &expected,
                                               const StemTableModel &actual);
    // The headings of the columns compared, in table order.
    static QStringList comparedColumns();
    // What a verdict rests on, for the user: the columns compared, and what a read cannot
    // tell.
    static QString comparedNote();
};
