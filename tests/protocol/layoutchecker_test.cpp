/*
 * Tests LayoutChecker, which reads a StemTableModel and returns one finding per problem, each
 * beginning "Row N (stem)" with the 1-based row and its stem name. The fixture's add helper
 * appends a tab-separated stem row with numbered track names and the given length, start track and
 * port; cases then change single cells with setCell to provoke one finding at a time. Table-driven
 * cases cover limits on rows, tracks, ports, marks, slots, characters and track names per port,
 * and the Serial route adds a check on track name length. Continuation rows, whose name cell reads
 * "* stem *", are attributed to their stem, and a long run of them must be checked in linear time.
 */
#include "editor/stemtablemodel.h"
#include "protocol/layoutchecker.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class LayoutCheckerTest : public ::testing::Test
{
public:
    // A stem row of `length` tracks from `start` on `port`.
    int add(const QString &name, int length, int start, const QString &port = u"O/P#1"_s)
    {
        QStringList tracks;
        // Track names run T1 to T<length>, one per track, so the names always match the length.
        for (int track = 1; track <= length; ++track)
            tracks.append(u"T"_s + QString::number(track));
        // The row's 1-based number fills both Stem cells, so the seventeenth added row gets Stem
        // 17 in each.
        table.Rowadd(u"%1 stem\t%1\tStem %2\tStem %2\t0\t%3\tMono\t%4\t%5\t\t\t%6\t"_s.arg(
            name, QString::number(table.rowCount() + 1), tracks.join(u','), QString::number(length),
            QString::number(start), port));
        // Returns the index of the row just added.
        return table.rowCount() - 1;
    }

    QStringList findings(LayoutChecker::Route route = LayoutChecker::Route::Network) const
    {
        // A fresh checker on each call, so the findings reflect the table as it is now; Network is
        // the default route.
        return LayoutChecker(table, route).findings();
    }

    // The cases below arrange the table themselves.
    StemTableModel table;
};

TEST_F(LayoutCheckerTest, AnOrdinaryLayoutHasNoFindings)
{
    // Port 1 tracks 1 to 8 and port 2 tracks 1 to 8, with a safe mark on the first row, stay
    // within every limit.
    add(u"Dx"_s, 6, 1);
    add(u"Mx"_s, 2, 7);
    add(u"Fx"_s, 8, 1, u"O/P#2 (I/P)"_s);
    table.setCell(0, StemTableModel::t_ssafe, u"S.Safe"_s);
    EXPECT_EQ(findings(), QStringList());
}

TEST_F(LayoutCheckerTest, EachLimitIsNamedWithItsRowAndStem)
{
    const struct
    {
        const char *what;
        std::function<void(LayoutCheckerTest &)> arrange;
        // A case passes when some finding starts with expectedStart and contains expectedWords;
        // other findings may appear too.
        QString expectedStart;
        QString expectedWords;
    } cases[] = {
        {"seventeen rows",
         [](LayoutCheckerTest &test) {
             // Sixteen rows are allowed, so the finding names row 17, the first beyond them.
             for (int row = 0; row < 17; ++row)
                 test.add(u"S%1"_s.arg(row), 1, row + 1);
         },
         u"Row 17 (S16)"_s, u"16 rows"_s},
        {"a track above 255",
         [](LayoutCheckerTest &test) { test.add(u"Hi"_s, 4, 126, u"O/P#2 (I/P)"_s); },
         u"Row 1 (Hi)"_s, u"tracks 126 to 129"_s},
        {"a track below 1", [](LayoutCheckerTest &test) { test.add(u"Lo"_s, 2, 0); },
         u"Row 1 (Lo)"_s, u"tracks 0 to 1"_s},
        {"port 1 tracks beyond 128, which would name port 2 tracks",
         [](LayoutCheckerTest &test) { test.add(u"Up"_s, 4, 129); }, u"Row 1 (Up)"_s,
         u"tracks 129 to 132 are not all tracks of its port, which has tracks 1 to 128"_s},
        {"a port 2 stem from track 0, which would name a port 1 track",
         [](LayoutCheckerTest &test) { test.add(u"Zero"_s, 2, 0, u"O/P#2 (I/P)"_s); },
         u"Row 1 (Zero)"_s,
         u"tracks 0 to 1 are not all tracks of its port, which has tracks 1 to 127"_s},
        {"a start track beyond every number",
         [](LayoutCheckerTest &test) {
             test.add(u"Far"_s, 2, 1);
             // 99999999999 does not fit an int; the finding shows the start as 2147483647 and the
             // end, start plus length minus one, as 2147483648, beyond the int range.
             test.table.setCell(0, StemTableModel::t_start, u"99999999999"_s);
         },
         u"Row 1 (Far)"_s, u"tracks 2147483647 to 2147483648"_s},
        {"a negative length",
         [](LayoutCheckerTest &test) {
             test.add(u"Neg"_s, 1, 1);
             // The lowest int as a length is quoted as written, with the allowed range 0 to 128.
             test.table.setCell(0, StemTableModel::t_len, u"-2147483648"_s);
         },
         u"Row 1 (Neg)"_s, u"length \"-2147483648\" is not a number of tracks from 0 to 128"_s},
        {"a huge length",
         [](LayoutCheckerTest &test) {
             test.add(u"Big"_s, 1, 1);
             test.table.setCell(0, StemTableModel::t_len, u"99999999999"_s);
         },
         u"Row 1 (Big)"_s, u"length \"99999999999\""_s},
        {"a stem name outside plain ASCII",
         [](LayoutCheckerTest &test) {
             test.add(u"Dx"_s, 1, 1);
             // The finding names the character and its code point in the U+ form.
             test.table.setCell(0, StemTableModel::t_name, u"Dé"_s);
         },
         u"Row 1 (Dé)"_s, u"\"é\" (U+00E9)"_s},
        {"a track name without a one-byte form",
         [](LayoutCheckerTest &test) {
             test.add(u"Fx"_s, 2, 1);
             test.table.setCell(0, StemTableModel::t_tracks, u"L,R€"_s);
         },
         u"Row 1 (Fx)"_s, u"\"€\" (U+20AC)"_s},
        {"a safe mark beyond port 2's bytes",
         [](LayoutCheckerTest &test) {
             // Tracks 60 to 67 lie within port 2's 127 tracks, yet the safe mark reaches beyond
             // where marks may go.
             test.add(u"Wide"_s, 8, 60, u"O/P#2 (I/P)"_s);
             test.table.setCell(0, StemTableModel::t_ssafe, u"S.Safe"_s);
         },
         u"Row 1 (Wide)"_s, u"safe mark covers tracks 60 to 67"_s},
        {"a print-master mark above port 1's track 128",
         [](LayoutCheckerTest &test) {
             test.add(u"Top"_s, 4, 127);
             // Tracks 127 to 130 go past port 1's track 128, so the print-master mark over them is
             // a finding too.
             test.table.setCell(0, StemTableModel::t_pmast, u"PM"_s);
         },
         u"Row 1 (Top)"_s, u"print-master mark covers tracks 127 to 130"_s},
        {"a slot above 16",
         [](LayoutCheckerTest &test) {
             test.add(u"Dx"_s, 1, 1);
             test.table.setCell(0, StemTableModel::t_vk2, u"Stem 17"_s);
         },
         u"Row 1 (Dx)"_s, u"\"Stem 17\" in VK #2"_s},
        {"a slot that is no number",
         [](LayoutCheckerTest &test) {
             test.add(u"Dx"_s, 1, 1);
             test.table.setCell(0, StemTableModel::t_vk1, u"Stem"_s);
         },
         u"Row 1 (Dx)"_s, u"\"Stem\" in VK #1"_s},
        {"a continuation row opening a group of eight",
         [](LayoutCheckerTest &test) {
             for (int row = 0; row < 8; ++row)
                 test.add(u"S%1"_s.arg(row), 1, row + 1);
             // A continuation of S7 placed as row 9 opens the second group of eight rows, which is
             // a finding.
             test.table.Rowadd(u"* S7 stem *\tS71\t\t\t6\t\t\t1\t9\t\t\tO/P#1\t"_s);
         },
         u"Row 9 (S7)"_s, u"group of eight"_s},
        {"more than 128 names on a port",
         [](LayoutCheckerTest &test) {
             for (int row = 0; row < 9; ++row)
                 test.add(u"N%1"_s.arg(row), 16, 1 + 16 * (row % 8));
         },
         u"Row 9 (N8)"_s, u"more than 128 track names"_s},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.what);
        // Each case starts from an empty table.
        table.removeAllRows();
        testCase.arrange(*this);
        const QStringList found = findings();
        const bool named = std::any_of(found.begin(), found.end(), [&](const QString &finding) {
            return finding.startsWith(testCase.expectedStart) &&
                   finding.contains(testCase.expectedWords);
        });
        EXPECT_TRUE(named) << found.join(u'\n').toStdString();
    }
}

TEST_F(LayoutCheckerTest, ARowThatIsNoStemIsAFindingThatNamesTheRow)
{
    // A blank name counts as none, a length with trailing letters is not a number, and a start in
    // non-ASCII digits such as U+0661 is not one either.
    const struct
    {
        const char *what;
        int column;
        QString text;
        QString expected;
    } cases[] = {
        {"no stem name", StemTableModel::t_name, u" "_s, u"Row 1 (): it has no stem name."_s},
        {"no tracks", StemTableModel::t_tracks, u""_s, u"Row 1 (Dx): it has no tracks."_s},
        {"a length that is text", StemTableModel::t_len, u"two"_s,
         u"Row 1 (Dx): its length \"two\" is not a number."_s},
        {"a length with more after its number", StemTableModel::t_len, u"2a"_s,
         u"Row 1 (Dx): its length \"2a\" is not a number."_s},
        {"no start track", StemTableModel::t_start, u""_s,
         u"Row 1 (Dx): its start track \"\" is not a number."_s},
        {"a start track in other digits", StemTableModel::t_start, u"\u0661"_s,
         u"Row 1 (Dx): its start track \"\u0661\" is not a number."_s},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.what);
        table.removeAllRows();
        add(u"Dx"_s, 2, 1);
        // Only one cell of an otherwise ordinary row is changed, so the expected finding comes
        // from that cell.
        table.setCell(0, testCase.column, testCase.text);
        EXPECT_TRUE(findings().contains(testCase.expected)) << findings().join(u'\n').toStdString();
    }
}

TEST_F(LayoutCheckerTest, OnlyAStemRowMakesSomethingToWrite)
{
    // An empty table and a table holding only a continuation row both have no stem to write.
    EXPECT_FALSE(LayoutChecker(table).hasStems());
    table.Rowadd(u"* Dx stem *\tDx1\t\t\t6\t\t\t1\t9\t\t\tO/P#1\t"_s);
    EXPECT_FALSE(LayoutChecker(table).hasStems());
    add(u"Dx"_s, 2, 1);
    EXPECT_TRUE(LayoutChecker(table).hasStems());
    // A continuation row keeps its stem's name and tracks: it has none of its own.
    add(u"Long"_s, 16, 3);
    // Continues Long with 2 tracks from 19, right after Long's 16 tracks from 3.
    table.Rowadd(u"* Long stem *\tLon1\t\t\t6\t\t\t2\t19\t\t\tO/P#1\t"_s);
    // Removing Dx leaves Long first, with its continuation still raising no finding.
    table.removeRowAt(0);
    EXPECT_EQ(findings(), QStringList());
}

TEST_F(LayoutCheckerTest, TrackNamesTooLongForTheSerialLineAreFoundOnlyForIt)
{
    add(u"Fx"_s, 3, 1);
    // Centre12 has exactly 8 characters and passes; Right6789 has 9 and is too long, but only on
    // the serial line.
    table.setCell(0, StemTableModel::t_tracks, u"Left,Centre12,Right6789"_s);
    EXPECT_EQ(findings(), QStringList());
    EXPECT_EQ(findings(LayoutChecker::Route::Serial),
              QStringList{u"Row 1 (Fx): the track names \"Right6789\" are longer than 8 "
                          "characters, which the serial line cannot carry."_s});
    table.setCell(0, StemTableModel::t_tracks, u"Left,Centre123,Right6789"_s);
    // Every over-long name is listed in the same single finding, in table order.
    EXPECT_EQ(findings(LayoutChecker::Route::Serial),
              QStringList{u"Row 1 (Fx): the track names \"Centre123\", \"Right6789\" are "
                          "longer than 8 characters, which the serial line cannot carry."_s});
}

TEST_F(LayoutCheckerTest, AStemNameWithPlaceholdersIsQuotedAsItIs)
{
    // Placeholders that a chained QString::arg would replace; the finding must show them
    // unchanged.
    const QString name = u"Dx %2%1"_s;
    const struct
    {
        const char *what;
        std::function<void(LayoutCheckerTest &)> arrange;
        int row;
        QString expectedWords;
    } cases[] = {
        {"seventeen rows",
         [](LayoutCheckerTest &test) {
             for (int row = 0; row < 17; ++row)
                 test.add(u"S%1"_s.arg(row), 1, row + 1);
         },
         16, u": the units take 16 rows;"_s},
        {"a length beyond a port", [](LayoutCheckerTest &test) { test.add(u"Big"_s, 200, 1); }, 0,
         u": its length \"200\" is not a number of tracks from 0 to 128."_s},
        {"a track below 1", [](LayoutCheckerTest &test) { test.add(u"Lo"_s, 2, 0); }, 0,
         u": its tracks 0 to 1 are not all tracks of its port, which has tracks 1 to 128."_s},
        {"a character outside plain ASCII",
         [](LayoutCheckerTest &test) {
             test.add(u"Fx"_s, 2, 1);
             test.table.setCell(0, StemTableModel::t_tracks, u"L,R\u00e9"_s);
         },
         0, u": its names hold \"\u00e9\" (U+00E9),"_s},
        {"a safe mark beyond port 2's bytes",
         [](LayoutCheckerTest &test) {
             test.add(u"Wide"_s, 8, 60, u"O/P#2 (I/P)"_s);
             test.table.setCell(0, StemTableModel::t_ssafe, u"S.Safe"_s);
         },
         0, u": the safe mark covers tracks 60 to 67, but marks reach only tracks 1 to "_s},
        {"more than 128 names on a port",
         [](LayoutCheckerTest &test) {
             for (int row = 0; row < 9; ++row)
                 test.add(u"N%1"_s.arg(row), 16, 1 + 16 * (row % 8));
         },
         8, u": with this row O/P#1 has more than 128 track names,"_s},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.what);
        table.removeAllRows();
        testCase.arrange(*this);
        // The name is set after arranging, on the row the finding should name.
        table.setCell(testCase.row, StemTableModel::t_name, name);
        const QString expected =
            u"Row %1 (%2)%3"_s.arg(QString::number(testCase.row + 1), name, testCase.expectedWords);
        const QStringList found = findings();
        EXPECT_TRUE(
            std::any_of(found.begin(), found.end(),
                        [&](const QString &finding) { return finding.startsWith(expected); }))
            << expected.toStdString() << "\n"
            << found.join(u'\n').toStdString();
    }
}

TEST_F(LayoutCheckerTest, EachCharacterOutsideAsciiIsNamedOnce)
{
    add(u"Dx"_s, 2, 1);
    // The é repeated in the name is named once; the track names hold é and U+1F3B5, which is named
    // by its code point, not by its two UTF-16 halves.
    table.setCell(0, StemTableModel::t_name, u"Déé"_s);
    table.setCell(0, StemTableModel::t_tracks, u"L\u00e9,R\U0001F3B5"_s);
    const QStringList found = findings();
    ASSERT_EQ(found.size(), 2) << found.join(u'\n').toStdString();
    EXPECT_TRUE(found.at(1).contains(u"(U+1F3B5)"_s)) << found.at(1).toStdString();
}

TEST_F(LayoutCheckerTest, ALongStemIsCheckedInLinearTime)
{
    // One stem followed by 30,000 continuation rows, each with tracks its port does
    // not have: every finding names the stem, found without walking up from each row.
    add(u"Long"_s, 16, 1);
    for (int row = 0; row < 30'000; ++row)
        table.Rowadd(u"* Long stem *\tLon1\t\t\t6\t\t\t16\t0\t\t\tO/P#1\t"_s);
    QElapsedTimer timer;
    timer.start();
    const QStringList found = findings();
    // A check that walked back to the stem from each row would be quadratic over 30,000 rows; two
    // seconds allows only linear work.
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_EQ(found.filter(u"(Long): its tracks 0 to 15"_s).size(), 30'000);
    // The stem is row 1 and the continuations are rows 2 to 30001, so the last one is named
    // exactly once.
    EXPECT_EQ(found.filter(u"Row 30001 (Long): its tracks"_s).size(), 1);
}

} // namespace
