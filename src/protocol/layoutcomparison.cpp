/*
 * Compares two stem tables cell by cell over the columns that a layout read fills, giving one
 * LayoutDifference for each cell that differs. It also builds the note that tells the user which
 * columns a verdict covers. A row that only one table has is compared against empty cells.
 */
#include "protocol/layoutcomparison.h"

#include "editor/stemtablemodel.h"

#include <array>

namespace {

// The cells a read fills; the others it leaves empty.
constexpr std::array readColumns{StemTableModel::t_name,  StemTableModel::t_start,
                                 StemTableModel::t_len,   StemTableModel::t_tracks,
                                 StemTableModel::t_ssafe, StemTableModel::t_pmast};

QString cellOrEmpty(const StemTableModel &table, int row, int column)
{
    return row < table.rowCount() ? table.cell(row, column) : QString();
}

} // namespace

QList<LayoutDifference> LayoutComparison::differences(const StemTableModel &expected,
                                                      const StemTableModel &actual)
{
    QList<LayoutDifference> found;
    // Rows are compared up to the longer table: with 3 and 5 rows, every non-empty cell in rows 4
    // and 5 becomes a difference.
    const int rows = std::max(expected.rowCount(), actual.rowCount());
    for (int row = 0; row < rows; ++row) {
        // The stem label comes from the expected table, or from the actual one when the expected
        // name is blank.
        QString stem = cellOrEmpty(expected, row, StemTableModel::t_name).trimmed();
        if (stem.isEmpty())
            stem = cellOrEmpty(actual, row, StemTableModel::t_name).trimmed();
        for (const int column : readColumns) {
            const QString inLayout = cellOrEmpty(expected, row, column);
            const QString onUnit = cellOrEmpty(actual, row, column);
            // The texts are compared exactly, with no trimming, so "Kick " and "Kick" differ.
            if (inLayout != onUnit)
                found.append({row + 1, stem, expected.headerData(column, Qt::Horizontal).toString(),
                              inLayout, onUnit});
        }
    }
    return found;
}

QStringList LayoutComparison::comparedColumns()
{
    // A blank model is built only so its column headings can be read.
    const StemTableModel headings;
    QStringList names;
    for (const int column : readColumns)
        names.append(headings.headerData(column, Qt::Horizontal).toString());
    return names;
}

QString LayoutComparison::comparedNote()
{
    using namespace Qt::StringLiterals;
    // The units do not report them: a verdict must not seem to vouch for them.
    return u"Compared: "_s + comparedColumns().join(u", "_s) +
           u". The stem slots, the links and \"Two Protools\" are not read back."_s;
}
