/*
 * Checks how LayoutReadBack writes the units' reply messages, fed one at a time to parsevk2, into
 * a StemTableModel. Stem-name replies create rows up to the row they name, track replies set
 * start, length and track names, and flag replies mark S.Safe or PM. Each reply is built with a
 * checksum by reply(), and the cells are read back through the table; messages without a checksum,
 * too short, or of another kind leave the table as it was.
 */
#include "editor/stemtablemodel.h"
#include "protocol/layoutreadback.h"
#include "protocol/v2sr.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The hex header and text are followed by v2sr::appendsum's checksum, so parsevk2 gets a complete
// message; the last test feeds bytes without it.
QByteArray reply(const char *hex, QByteArrayView text = {})
{
    QByteArray message = QByteArray::fromHex(hex) + text.toByteArray();
    v2sr::appendsum(message);
    return message;
}

// Collects one column over all rows, so a whole column can be compared in one expectation.
QStringList column(const StemTableModel &table, int column)
{
    QStringList cells;
    for (int row = 0; row < table.rowCount(); ++row)
        cells.append(table.cell(row, column));
    return cells;
}

TEST(LayoutReadBack, AStemNameReplyAddsTheRowsUpToItsOwn)
{
    StemTableModel table;
    LayoutReadBack readBack(table);
    // The row byte 0x30 is row 3 (row × 16, as the read requests send it), so rows 0 to 3 are
    // created, the earlier three left empty.
    readBack.parsevk2(reply("D951 30", "Dx      "));
    ASSERT_EQ(table.rowCount(), 4);
    // The table keeps no blanks around a cell's text.
    EXPECT_EQ(column(table, StemTableModel::t_name), (QStringList{u""_s, u""_s, u""_s, u"Dx"_s}));
    for (const int emptyColumn :
         {StemTableModel::t_desc, StemTableModel::t_vk1, StemTableModel::t_vk2,
          StemTableModel::t_index, StemTableModel::t_format, StemTableModel::t_port})
        EXPECT_EQ(table.cell(3, emptyColumn), QString()) << emptyColumn;
}

TEST(LayoutReadBack, TrackRepliesSetStartLengthAndNamesInOrder)
{
    StemTableModel table;
    LayoutReadBack readBack(table);
    struct Step
    {
        const char *hex;
        const char *name;
        QString start;
        QString length;
        QString tracks;
    };
    const QList<Step> steps{
        {"DA5200 04", "L       ", u"5"_s, u"1"_s, u"L"_s},
        {"DA5200 05", "  C     ", u"5"_s, u"2"_s, u"L,C"_s},
        {"DA5200 06", "R       ", u"5"_s, u"3"_s, u"L,C,R"_s},
    };
    for (const Step &step : steps) {
        readBack.parsevk2(reply(step.hex, step.name));
        ASSERT_EQ(table.rowCount(), 1);
        EXPECT_EQ(table.cell(0, StemTableModel::t_start), step.start) << step.hex;
        EXPECT_EQ(table.cell(0, StemTableModel::t_len), step.length) << step.hex;
        EXPECT_EQ(table.cell(0, StemTableModel::t_tracks), step.tracks) << step.hex;
    }
    // Track 256 is carried as 255 + 1, kept within a byte.
    readBack.parsevk2(reply("DA52 10 FF", "X       "));
    EXPECT_EQ(table.cell(1, StemTableModel::t_start), u"0"_s);
}

TEST(LayoutReadBack, ARowTakesTheNamesOfOnePortsTracksAndIgnoresFurtherReplies)
{
    StemTableModel table;
    LayoutReadBack readBack(table);
    QStringList names;
    // The longest cell: 128 names of eight characters and the commas between them.
    constexpr qsizetype longestCell = 128 * 8 + 127;
    // 200 replies for row 0 with tracks 0 to 199; only the first 128 are kept, so start stays 1
    // and length stops at 128.
    for (int track = 0; track < 200; ++track) {
        const QByteArray name = QByteArray::number(track).rightJustified(8, 'T');
        if (track < 128)
            names.append(QString::fromLatin1(name));
        // The track byte is the loop count in two hex digits, e.g. 0x0A for track 10.
        const QByteArray hex = "DA5200" + QByteArray::number(track, 16).rightJustified(2, '0');
        readBack.parsevk2(reply(hex.constData(), name));
        ASSERT_LE(table.cellView(0, StemTableModel::t_tracks).size(), longestCell) << track;
    }
    EXPECT_EQ(table.cell(0, StemTableModel::t_tracks), names.join(u','));
    EXPECT_EQ(table.cell(0, StemTableModel::t_start), u"1"_s);
    EXPECT_EQ(table.cell(0, StemTableModel::t_len), u"128"_s);

    // Names that carry commas fill the row sooner; it stays within the same bound.
    for (int track = 0; track < 200; ++track)
        readBack.parsevk2(reply("DA5210 00", ",,,,,,,,"));
    EXPECT_LE(table.cellView(1, StemTableModel::t_tracks).size(), longestCell);

    readBack.parsevk2(reply("DA5220 04", "L       "));
    EXPECT_EQ(table.cell(2, StemTableModel::t_tracks), u"L"_s) << "other rows still fill";
}

// Each repeated reply and the late second "05" must neither lengthen the row nor add a name again.
TEST(LayoutReadBack, AReplyThatComesTwiceCountsOnce)
{
    StemTableModel table;
    LayoutReadBack readBack(table);
    for (const char *hex : {"DA5200 04", "DA5200 04", "DA5200 05", "DA5200 05", "DA5200 06",
                            "DA5200 06", "DA5200 05"}) {
        const char *names[] = {"L       ", "C       ", "R       "};
        // The last byte picks the name: 04 gives L, 05 gives C, 06 gives R.
        const int track = QByteArray(hex).right(2).toInt(nullptr, 16) - 4;
        readBack.parsevk2(reply(hex, names[track]));
    }
    readBack.parsevk2(reply("D95100", "Dx      "));
    readBack.parsevk2(reply("D95100", "Dx      "));
    EXPECT_EQ(table.rowCount(), 1);
    EXPECT_EQ(table.cell(0, StemTableModel::t_name), u"Dx"_s);
    EXPECT_EQ(table.cell(0, StemTableModel::t_start), u"5"_s);
    EXPECT_EQ(table.cell(0, StemTableModel::t_len), u"3"_s);
    EXPECT_EQ(table.cell(0, StemTableModel::t_tracks), u"L,C,R"_s);
}

TEST(LayoutReadBack, FlagRepliesMarkOnlyTheRowsTheyNameAndTheTableHas)
{
    StemTableModel table;
    for (int row = 0; row < 16; ++row)
        table.appendRow();
    table.setCell(1, StemTableModel::t_ssafe, u"kept"_s);
    LayoutReadBack readBack(table);
    // Flag byte k, bit b names row 8k+b: 05 sets rows 0 and 2, 80 sets row 15; row 1's bit is
    // clear, so its text stays.
    readBack.parsevk2(reply("D253 05 80"));
    QStringList expected(16, QString());
    expected[0] = u"S.Safe"_s;
    expected[1] = u"kept"_s;
    expected[2] = u"S.Safe"_s;
    expected[15] = u"S.Safe"_s;
    EXPECT_EQ(column(table, StemTableModel::t_ssafe), expected);

    // 81 marks rows 0 and 7, 01 marks row 8; row 1 is not named and stays empty.
    readBack.parsevk2(reply("D254 81 01"));
    EXPECT_EQ(table.cell(0, StemTableModel::t_pmast), u"PM"_s);
    EXPECT_EQ(table.cell(7, StemTableModel::t_pmast), u"PM"_s);
    EXPECT_EQ(table.cell(8, StemTableModel::t_pmast), u"PM"_s);
    EXPECT_EQ(table.cell(1, StemTableModel::t_pmast), QString());

    StemTableModel shortTable;
    shortTable.appendRow();
    LayoutReadBack shortReadBack(shortTable);
    // All 16 rows are named but only row 0 exists; it is marked and no row is added.
    shortReadBack.parsevk2(reply("D253 FF FF"));
    EXPECT_EQ(shortTable.rowCount(), 1);
    EXPECT_EQ(shortTable.cell(0, StemTableModel::t_ssafe), u"S.Safe"_s);
}

TEST(LayoutReadBack, OtherRepliesAndShortOnesChangeNothing)
{
    StemTableModel table;
    table.appendRow();
    table.setCell(0, StemTableModel::t_name, u"Keep"_s);
    // The whole row is kept as text, so any change to any cell shows up in the comparison.
    const QString before = table.getrow(0);
    LayoutReadBack readBack(table);
    for (const QByteArray &message :
         {reply("D24A 01"), reply("D24B 01"), QByteArray::fromHex("D951 30 4478"),
          QByteArray::fromHex("DA52 00 04 4C"), QByteArray::fromHex("D253 05"),
          QByteArray::fromHex("D9"), QByteArray()}) {
        readBack.parsevk2(message);
        EXPECT_EQ(table.rowCount(), 1) << message.toHex().constData();
        EXPECT_EQ(table.getrow(0), before) << message.toHex().constData();
    }
}

} // namespace
