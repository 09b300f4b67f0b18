/*
 * Writes a StemTableModel through WrittenLayout, reads the result into a second table and compares
 * six cells per row, then checks LayoutComparison. The cases show names cut to eight characters,
 * second-port start tracks raised by 128, second-port names written only when that port is in use,
 * and rows without tracks reading back empty.
 */
#include "editor/stemtablemodel.h"
#include "protocol/layoutcomparison.h"
#include "protocol/writtenlayout.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Collects the six cells a read fills, in a fixed order, so that a whole row can be compared as
// one list.
QStringList readCells(const StemTableModel &table, int row)
{
    QStringList cells;
    for (const int column :
         {StemTableModel::t_name, StemTableModel::t_start, StemTableModel::t_len,
          StemTableModel::t_tracks, StemTableModel::t_ssafe, StemTableModel::t_pmast})
        cells.append(table.cell(row, column));
    return cells;
}

struct Tables
{
    StemTableModel layout;
    StemTableModel read;

    // Empties read first, so each read back within a test starts from no rows.
    void readBack(bool secondPort)
    {
        read.removeAllRows();
        WrittenLayout(layout, secondPort).readInto(read);
    }
};

TEST(WrittenLayout, ReadsBackAsTheWireCarriesTheLayout)
{
    Tables tables;
    // A name cut to eight, a track name longer than eight, a one-track stem, a stem on
    // the second port.
    tables.layout.Rowadd(
        u"Music\tMusicStemLong\tStem 1\t\t1\tLeftFront,R\tStereo\t2\t1\tS.Safe\t\tO/P#1"_s);
    tables.layout.Rowadd(u"Mono\tVo\t\t\t1\tV\tMono\t1\t3\t\tPM\tO/P#1"_s);
    tables.layout.Rowadd(u"Second\tFx\t\t\t1\tL,R\tStereo\t2\t1\t\t\tO/P#2 (I/P)"_s);

    tables.readBack(true);
    ASSERT_EQ(tables.read.rowCount(), 3);
    // Both the stem name and the track name LeftFront keep only their first eight characters.
    EXPECT_EQ(readCells(tables.read, 0),
              (QStringList{u"MusicSte"_s, u"1"_s, u"2"_s, u"LeftFron,R"_s, u"S.Safe"_s, u""_s}));
    EXPECT_EQ(readCells(tables.read, 1).at(0), u"Vo"_s);
    EXPECT_EQ(readCells(tables.read, 1).at(5), u"PM"_s);
    // O/P#2's tracks come back with the 128 they carry.
    EXPECT_EQ(readCells(tables.read, 2),
              (QStringList{u"Fx"_s, u"129"_s, u"2"_s, u"L,R"_s, u""_s, u""_s}));

    // With one port in use the second port's names are not written.
    tables.readBack(false);
    // The second-port row keeps its place and its start track of 129, but its name and track names
    // come back empty.
    EXPECT_EQ(readCells(tables.read, 2),
              (QStringList{u""_s, u"129"_s, u"2"_s, u""_s, u""_s, u""_s}));
}

TEST(WrittenLayout, ARowWithoutTracksIsNotHeldAndAnEmptyTableReadsEmpty)
{
    Tables tables;
    tables.readBack(false);
    EXPECT_EQ(tables.read.rowCount(), 0);

    tables.layout.Rowadd(u"Empty\tNone\t\t\t1\t\tStereo\t0\t1\t\t\tO/P#1"_s);
    tables.layout.Rowadd(u"Music\tMx\t\t\t1\tL,R\tStereo\t2\t1\t\t\tO/P#1"_s);
    tables.readBack(false);
    ASSERT_EQ(tables.read.rowCount(), 2);
    // The zero-track row still takes row 0 of the read table, with all six cells empty, so Mx
    // stays in the second row.
    EXPECT_EQ(readCells(tables.read, 0), QStringList(6));
    EXPECT_EQ(readCells(tables.read, 1).at(0), u"Mx"_s);
}

TEST(LayoutComparison, NamesEachDifferingCellAndRowsOnlyOneSideHas)
{
    StemTableModel expected;
    StemTableModel actual;
    EXPECT_TRUE(LayoutComparison::differences(expected, actual).isEmpty());

    expected.Rowadd(u"\tMx\t\t\t\tL,R\t\t2\t1\tS.Safe\t\t"_s);
    expected.Rowadd(u"\tFx\t\t\t\tL,R\t\t2\t3\t\t\t"_s);
    actual.Rowadd(u"\tMx\t\t\t\tL,R\t\t2\t1\t\t\t"_s);
    actual.Rowadd(u"\tFx\t\t\t\tL,R\t\t2\t3\t\t\t"_s);
    actual.Rowadd(u"\tXx\t\t\t\tA\t\t\t9\t\t\t"_s);
    // Cells a read leaves empty are not compared.
    actual.setCell(0, StemTableModel::t_desc, u"Description"_s);

    // Row numbers count from one. Mx differs only in S.Safe and Fx matches. Xx exists only in
    // actual, so each of its non-empty compared cells is listed against an empty expected value.
    const QList<LayoutDifference> expectedDifferences{
        {1, u"Mx"_s, u"S.Safe"_s, u"S.Safe"_s, u""_s},
        {3, u"Xx"_s, u"Name"_s, u""_s, u"Xx"_s},
        {3, u"Xx"_s, u"Start Track"_s, u""_s, u"9"_s},
        {3, u"Xx"_s, u"tracks"_s, u""_s, u"A"_s},
    };
    EXPECT_EQ(LayoutComparison::differences(expected, actual), expectedDifferences);
}

} // namespace
