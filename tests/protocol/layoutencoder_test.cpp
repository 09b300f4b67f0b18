/*
 * Checks how LayoutEncoder turns the rows of a StemTableModel into the bytes and name lists sent
 * to the units: track bytes per row, slot maps, safe and print-master bitmaps, link bytes and
 * per-port name lists. Each test fills the fixture's table through add(), then calls an encoder
 * method and compares the result with literal bytes or strings. The encoder is built on the table
 * before any row exists, so every expectation relies on it reading the table at the time of each
 * call.
 */
#include "editor/stemtablemodel.h"
#include "protocol/layoutencoder.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Rows are given as the cells that matter here; the rest stay empty.
struct RowCells
{
    QString name = {};
    QString vk1 = {};
    QString vk2 = {};
    QString index = {};
    QString tracks = {};
    QString length = {};
    QString start = {};
    QString safe = {};
    QString printMaster = {};
    // Rows go to the first port unless a case names port2, so most cases leave this cell out.
    QString port = u"O/P#1"_s;
};

class LayoutEncoderTest : public ::testing::Test
{
protected:
    // Every cell is written, empty ones included, so a row holds only what the case gave; the
    // returned index is the row the encoder calls are asked about.
    int add(const RowCells &cells)
    {
        const int row = table.appendRow();
        table.setCell(row, StemTableModel::t_name, cells.name);
        table.setCell(row, StemTableModel::t_vk1, cells.vk1);
        table.setCell(row, StemTableModel::t_vk2, cells.vk2);
        table.setCell(row, StemTableModel::t_index, cells.index);
        table.setCell(row, StemTableModel::t_tracks, cells.tracks);
        table.setCell(row, StemTableModel::t_len, cells.length);
        table.setCell(row, StemTableModel::t_start, cells.start);
        table.setCell(row, StemTableModel::t_ssafe, cells.safe);
        table.setCell(row, StemTableModel::t_pmast, cells.printMaster);
        table.setCell(row, StemTableModel::t_port, cells.port);
        return row;
    }

    // Declared before the encoder because members are built in declaration order and
    // encoder{table} takes this table.
    StemTableModel table;
    LayoutEncoder encoder{table};
};

// Must match the second port's name exactly; the name-list test shows a port name differing only
// in case matches nothing.
const QString port2 = u"O/P#2 (I/P)"_s;

// On O/P#1 a track number is sent as itself, so start 5 and length 3 give 05 06 07; on O/P#2 the
// same row gives 85 86 87, each number plus 0x80.
TEST_F(LayoutEncoderTest, TrackNumbersCountFromTheStartOnTheirPort)
{
    const int onPort1 = add({.length = u"3"_s, .start = u"5"_s});
    const int onPort2 = add({.length = u"3"_s, .start = u"5"_s, .port = port2});
    const int nine = add({.length = u"9"_s, .start = u"1"_s});
    const int twenty = add({.length = u"20"_s, .start = u"1"_s});
    const int starred = add({.length = u"*12"_s, .start = u"1"_s});
    const int empty = add({.length = u"0"_s, .start = u"1"_s});

    EXPECT_EQ(encoder.tx_stemtracks(onPort1), QByteArray::fromHex("050607"));
    EXPECT_EQ(encoder.tx_stemtracks(onPort2), QByteArray::fromHex("858687"));
    EXPECT_EQ(encoder.tx_stemtracks(nine).size(), 9);
    // A length of 20 still yields 16 bytes, so a row sends at most 16 track bytes, while nine
    // stays whole at 9.
    EXPECT_EQ(encoder.tx_stemtracks(twenty).size(), 16);
    // A leading star on the length is skipped when the length is read: "*12" counts as 12.
    EXPECT_EQ(encoder.getstemlen(starred), 12);
    // A length of 0 sends no byte at all rather than a zero byte.
    EXPECT_TRUE(encoder.tx_stemtracks(empty).isEmpty());
}

TEST_F(LayoutEncoderTest, TrackNumbersThatDoNotFitAByteAreSentAsNoTrack)
{
    // O/P#2 from 126: 126+128 = 254 (FE) and 255 (FF) fit, 256 and 257 do not and become 00.
    const int high = add({.length = u"4"_s, .start = u"126"_s, .port = port2});
    // O/P#1 from -1 gives tracks -1, 0 and 1; only track 1 is a track number, so the bytes are 00
    // 00 01.
    const int low = add({.length = u"3"_s, .start = u"-1"_s});
    EXPECT_EQ(encoder.tx_stemtracks(high), QByteArray::fromHex("FEFF0000"));
    EXPECT_EQ(encoder.tx_stemtracks(low), QByteArray::fromHex("000001"));
}

TEST_F(LayoutEncoderTest, NoTrackByteNamesATrackOfTheOtherPort)
{
    const struct
    {
        RowCells row;
        QByteArray bytes;
    } cases[] = {
        // O/P#1 ends at track 128 (0x80); 0x81 and up are O/P#2's tracks.
        {{.length = u"4"_s, .start = u"127"_s}, QByteArray::fromHex("7F800000")},
        // O/P#2's track 0 would be 0x80, which is O/P#1's track 128.
        {{.length = u"2"_s, .start = u"0"_s, .port = port2}, QByteArray::fromHex("0081")},
        {{.length = u"2"_s, .start = u"-128"_s, .port = port2}, QByteArray::fromHex("0000")},
        // Numbers far beyond a byte, even beyond an int, are no track.
        {{.length = u"3"_s, .start = u"99999999999"_s, .port = port2},
         QByteArray::fromHex("000000")},
        {{.length = u"2"_s, .start = u"-99999999999"_s}, QByteArray::fromHex("0000")},
    };
    // The table is emptied for each case, so every case is the only row and starts with an empty
    // table.
    for (const auto &testCase : cases) {
        table.removeAllRows();
        const int row = add(testCase.row);
        // Comparing hex strings makes a failure print readable bytes, and the start and port
        // streamed after it name the failing case.
        EXPECT_EQ(encoder.tx_stemtracks(row).toHex(), testCase.bytes.toHex())
            << testCase.row.start.toStdString() << " on " << testCase.row.port.toStdString();
    }
}

TEST_F(LayoutEncoderTest, SlotAndLengthNumbersBeyondAnIntAreHarmless)
{
    // Slot numbers and a start beyond an int, and a length of INT_MIN, must neither wrap into a
    // valid number nor mark anything.
    add({.name = u"Dx"_s,
         .vk1 = u"Stem -7483648888"_s,
         .vk2 = u"Stem 99999999999"_s,
         .length = u"-2147483648"_s,
         .start = u"99999999999"_s,
         .safe = u"S.Safe"_s});
    add({.name = u"Mx"_s, .length = u"99999999999"_s, .start = u"1"_s, .printMaster = u"PM"_s});
    // Nine bytes: the offset byte 0, then one byte for each of slots 1 to 8; neither out-of-range
    // slot lands in any of them.
    EXPECT_EQ(encoder.buildstempoint(StemTableModel::t_vk1, 0), QByteArray(9, char(0)));
    EXPECT_EQ(encoder.buildstempoint(StemTableModel::t_vk2, 8),
              QByteArray::fromHex("080000000000000000"));
    // Dx's negative length adds no name and Mx's huge length is cut to 16 names.
    EXPECT_EQ(encoder.buildstemarray(StemTableModel::port1()).size(), 16);
    EXPECT_EQ(encoder.trackBitmap(StemTableModel::t_ssafe), QByteArray(24, char(0)));
    // The first 16 bytes are O/P#1's 128 tracks; Mx's huge length marks all of them, unlike the
    // 16-name limit of the name list, and O/P#2's 8 bytes stay clear.
    EXPECT_EQ(encoder.trackBitmap(StemTableModel::t_pmast),
              QByteArray(16, char(0xFF)) + QByteArray(8, char(0)));
}

// Byte 0 of a slot map is its offset; byte k then holds one more than the row that names slot
// offset+k, and 0 when none does.
TEST_F(LayoutEncoderTest, SlotMapsPointFromSlotsToRows)
{
    add({.vk1 = u"Stem 1"_s, .vk2 = u"Stem 5"_s});
    add({.vk1 = u"Stem 12"_s});
    add({.vk1 = u"12"_s, .vk2 = u"Stem 5"_s});
    add({.vk1 = u"Stem 2"_s, .vk2 = u"Stem 17"_s});

    // Row 0 names slot 1 and row 3 names slot 2, so the bytes after the offset are 01 (row 0 + 1)
    // and 04 (row 3 + 1).
    EXPECT_EQ(encoder.buildstempoint(StemTableModel::t_vk1, 0),
              QByteArray::fromHex("000104000000000000"));
    // Rows 1 and 2 both name slot 12; row 2 comes later, so the fourth byte is 03.
    EXPECT_EQ(encoder.buildstempoint(StemTableModel::t_vk1, 8),
              QByteArray::fromHex("080000000300000000"))
        << "a bare number is a slot too, and a later row wins";
    EXPECT_EQ(encoder.buildstempoint(StemTableModel::t_vk2, 0),
              QByteArray::fromHex("000000000003000000"));
    // Slot 17 lies beyond the 16 slots of the two maps, so row 3's second slot shows up nowhere.
    EXPECT_EQ(encoder.buildstempoint(StemTableModel::t_vk2, 8),
              QByteArray::fromHex("080000000000000000"));
}

// Track t of a port sits in bit (t-1)%8 of byte (t-1)/8: tracks 7 to 10 give C0 in byte 0 and 03
// in byte 1.
TEST_F(LayoutEncoderTest, SafeAndPrintMasterBitmapsMarkEveryTrackOfTheRow)
{
    add({.length = u"4"_s, .start = u"7"_s, .safe = u"S.Safe"_s});
    add({.length = u"*12"_s, .start = u"20"_s, .safe = u"S.Safe"_s});
    add({.length = u"2"_s, .start = u"1"_s, .safe = u"  "_s});
    add({.length = u"3"_s, .start = u"9"_s, .printMaster = u"PM"_s, .port = port2});
    add({.length = u"20"_s, .start = u"121"_s, .printMaster = u"PM"_s});

    // Row 1, with a starred length, leaves tracks 20 to 31 clear, and row 2's blank cell marks
    // nothing.
    EXPECT_EQ(encoder.ss_pm(StemTableModel::t_ssafe, 0), QByteArray::fromHex("C003000000000000"));
    EXPECT_EQ(encoder.ss_pm(StemTableModel::t_ssafe, 8), QByteArray(8, char(0)));
    EXPECT_EQ(encoder.ss_pm(StemTableModel::t_pmast, 8), QByteArray::fromHex("00000000000000FF"))
        << "port 1 tracks above 128 are left out";
    // Offset 16 is O/P#2's block: its tracks 9 to 11 set bits 0 to 2 of byte 1, giving 07.
    EXPECT_EQ(encoder.ss_pm(StemTableModel::t_pmast, 16), QByteArray::fromHex("0007000000000000"));
    // Only the offsets the bitmap has are valid; 17 throws std::out_of_range instead of returning
    // bytes.
    EXPECT_THROW(encoder.ss_pm(StemTableModel::t_pmast, 17), std::out_of_range);
}

// O/P#2 has 64 tracks, 8 bytes: a row from 57 with 16 tracks marks only 57 to 64, the last byte.
TEST_F(LayoutEncoderTest, PortTwoMarksStopAtTrack64)
{
    add({.length = u"16"_s, .start = u"57"_s, .safe = u"S.Safe"_s, .port = port2});
    add({.length = u"99999999"_s, .start = u"1"_s, .printMaster = u"PM"_s});
    EXPECT_EQ(encoder.trackBitmap(StemTableModel::t_ssafe),
              QByteArray(23, char(0)) + QByteArray::fromHex("FF"));
    EXPECT_EQ(encoder.trackBitmap(StemTableModel::t_pmast),
              QByteArray(16, char(0xFF)) + QByteArray(8, char(0)));
}

TEST_F(LayoutEncoderTest, LinksPointToTheRowThatContinuesAStem)
{
    for (int row = 0; row < 16; ++row)
        add({.index = u"0"_s});
    for (int row : {1, 7, 8, 9})
        table.setCell(row, StemTableModel::t_index, u"6"_s);

    // Rows 1, 7, 8 and 9 carry index 6; the expected bytes put 02 at row 0, 08 at row 6 and 0A at
    // row 8, each one above the number of the row that follows it.
    EXPECT_EQ(encoder.buildlinks(0), QByteArray::fromHex("0200000000000800"));
    EXPECT_EQ(encoder.buildlinks(8), QByteArray::fromHex("0A00000000000000"))
        << "row 8 opens a group and has no byte";
    // Offset 16 lies past the table's 16 rows, so all eight bytes are zero.
    EXPECT_EQ(encoder.buildlinks(16), QByteArray(8, char(0)));
}

TEST_F(LayoutEncoderTest, NameListsFollowThePortInTableOrder)
{
    add({.name = u"Dx"_s, .tracks = u"L,C,R"_s, .length = u"3"_s});
    add({.name = u"Mx"_s, .tracks = u"L,,R"_s, .length = u"3"_s, .port = port2});
    add({.name = u"Ob"_s, .tracks = u""_s, .length = u"20"_s});
    add({.name = u"Ob1"_s, .length = u"4"_s});
    add({.name = u"St"_s, .tracks = u"*L"_s, .length = u"*12"_s});

    // Ob's length of 20 adds only 16 names, and St, whose length is starred, adds none to the stem
    // list.
    QStringList port1Stems{u"Dx"_s, u"Dx"_s, u"Dx"_s};
    for (int track = 0; track < 16; ++track)
        port1Stems.append(u"Ob"_s);
    port1Stems += QStringList{u"Ob1"_s, u"Ob1"_s, u"Ob1"_s, u"Ob1"_s};
    EXPECT_EQ(encoder.buildstemarray(u"O/P#1"_s), port1Stems);
    // The track list takes each row's track cell split at commas in table order; Ob's empty cell
    // adds nothing, and the starred name "*L" stays as written.
    EXPECT_EQ(encoder.buildtrackarray(u"O/P#1"_s), (QStringList{u"L"_s, u"C"_s, u"R"_s, u"*L"_s}));
    // An empty item between two commas stays in the list as a null string.
    EXPECT_EQ(encoder.buildtrackarray(port2), (QStringList{u"L"_s, QString(), u"R"_s}));
    EXPECT_EQ(encoder.buildstemarray(port2), (QStringList{u"Mx"_s, u"Mx"_s, u"Mx"_s}));
    EXPECT_TRUE(encoder.buildstemarray(u"o/p#1"_s).isEmpty()) << "ports compare exactly";
}

TEST_F(LayoutEncoderTest, NamesAreBlankFilled)
{
    // Stem names are padded with blanks to 8 bytes and cut at 8; track names are padded but never
    // cut, as "Left Surround" shows.
    EXPECT_EQ(LayoutEncoder::stemNameBytes(u"Dx"_s), QByteArray("Dx      "));
    EXPECT_EQ(LayoutEncoder::stemNameBytes(u"Dialogue Stem"_s), QByteArray("Dialogue"));
    EXPECT_EQ(LayoutEncoder::trackNameBytes(u"L"_s), QByteArray("L       "));
    EXPECT_EQ(LayoutEncoder::trackNameBytes(u"Left Surround"_s), QByteArray("Left Surround"));
    // Characters are sent as Latin-1, so ü becomes the single byte 0xFC.
    EXPECT_EQ(LayoutEncoder::stemNameBytes(u"Bühne"_s), QByteArray("B\xFChne   "));
}

} // namespace
