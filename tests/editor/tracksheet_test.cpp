/*
 * Tests TrackSheet, which turns a StemTableModel into one line per track. Each row's channel list
 * is split into tracks numbered from the row's start and sorted under its port, and each track
 * carries the stem name, format, safe and print-master marks and both unit slots. The track list
 * is checked directly, as CSV read back by Python's strict csv reader in a child process, and as a
 * document whose size is bounded; csvSeparator and paperSize choose a separator and a paper size
 * from a locale. The helpers build row text, channel names and comparable track lines.
 */
#include "editor/stemtablemodel.h"
#include "editor/tracksheet.h"
#include "tests/support/externaltool.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One row as a layout file holds it: the twelve cells, tab-separated.
QString rowText(const QStringList &cells)
{
    // Each cell gets a tab after it, as getrow writes a row, and a shorter list leaves the later
    // cells empty.
    return cells.join(u'\t') + u'\t';
}

// Numbers are zero-padded to three digits: channels('O', 1, 3) gives 'O001,O002,O003'.
QString channels(const QString &prefix, int first, int count)
{
    QStringList names;
    for (int number = first; number < first + count; ++number)
        names.append(prefix + QString::number(number).rightJustified(3, u'0'));
    return names.join(u',');
}

// Flattens a track into the nine CSV columns and writes the two marks as 'safe' and 'pm' or as
// empty, so whole lines compare as string lists.
QStringList trackLine(const TrackSheet::Track &track)
{
    return {track.port,
            track.number,
            track.stem,
            track.trackName,
            track.format,
            track.safe ? u"safe"_s : QString(),
            track.printMaster ? u"pm"_s : QString(),
            track.slot1,
            track.slot2};
}

TEST(TrackSheet, EveryTrackHasItsLineInPortAndTableOrder)
{
    StemTableModel table;
    table.Rowadd(rowText({u"Dialogue"_s, u"Dx"_s, u"Stem 1"_s, u"Stem 2"_s, u"1"_s, u"L,R"_s,
                          u"Stereo"_s, u"2"_s, u"1"_s, u"S.Safe"_s, QString(), u"O/P#1"_s}));
    table.Rowadd(rowText({u"Music"_s, u"Mx"_s, u"Stem 3"_s, u"Stem 3"_s, u"1"_s, u"ML,MR"_s,
                          u"Stereo"_s, u"2"_s, u"1"_s, QString(), u"PM"_s, u"O/P#2 (I/P)"_s}));
    table.Rowadd(
        rowText({u"Objects"_s, u"Ox"_s, u"Stem 2"_s, u"Stem 4"_s, u"5"_s, channels(u"O"_s, 1, 18),
                 u"O"_s, u"18"_s, u"3"_s, u"S.Safe"_s, QString(), u"O/P#1"_s}));
    table.Rowadd(rowText({u"* Objects *"_s, u"Ox1"_s, QString(), QString(), u"6"_s, QString(),
                          QString(), u"2"_s, u"19"_s, QString(), u"PM"_s, u"O/P#1"_s}));
    table.Rowadd(rowText({u"No port"_s, u"Np"_s, QString(), QString(), u"1"_s, u"A,B"_s,
                          u"Stereo"_s, u"2"_s, u"1"_s}));
    table.Rowadd(rowText({u"Odd"_s, u"Od"_s, QString(), QString(), u"0"_s, u"C"_s, u"Mono"_s,
                          u"1"_s, u"x"_s, QString(), QString(), u"o/p#2 (i/p)"_s}));
    table.Rowadd(
        rowText({u"Huge"_s, u"Hg"_s, QString(), QString(), u"1"_s, u"L,R"_s, u"Stereo"_s, u"2"_s,
                 u"9223372036854775807"_s, u"S.Safe"_s, QString(), u"O/P#2 (I/P)"_s}));
    table.Rowadd(rowText({u"Starred"_s, u"St"_s, QString(), QString(), u"1"_s, u"A,B,C"_s, u"LCR"_s,
                          u"*3"_s, u"30"_s, QString(), QString(), u"O/P#1"_s}));

    const TrackSheet sheet(table);
    // The lower-case 'o/p#2 (i/p)' of the odd row adds no port of its own.
    EXPECT_EQ(sheet.ports(), (QStringList{u"O/P#1"_s, u"O/P#2 (I/P)"_s}));
    QList<QStringList> lines;
    for (const TrackSheet::Track &track : sheet.tracks())
        lines.append(trackLine(track));
    const QString p1 = u"O/P#1"_s;
    const QString p2 = u"O/P#2 (I/P)"_s;
    const QList<QStringList> expected{
        {p1, u"1"_s, u"Dx"_s, u"L"_s, u"Stereo"_s, u"safe"_s, {}, u"Stem 1"_s, u"Stem 2"_s},
        {p1, u"2"_s, u"Dx"_s, u"R"_s, u"Stereo"_s, u"safe"_s, {}, u"Stem 1"_s, u"Stem 2"_s},
    };
    // Placed and counted as the layout messages do: a port in other letters, or none,
    // is O/P#1, and a "Len" of "*3" is three tracks.
    ASSERT_EQ(lines.size(), 2 + 16 + 2 + 2 + 1 + 3 + 2 + 2);
    EXPECT_EQ(lines.mid(0, 2), expected);
    EXPECT_EQ(
        lines.at(2),
        (QStringList{
            p1, u"3"_s, u"Ox"_s, u"O001"_s, u"O"_s, u"safe"_s, {}, u"Stem 2"_s, u"Stem 4"_s}));
    // The objects row gives tracks 3 to 18 with the names O001 to O016, and its last two names go
    // to the continuation row.
    EXPECT_EQ(lines.at(17).at(1), u"18"_s);
    // The continuation row's tracks: the stem's names 17 and 18, the row's own print-master
    // mark, and the stem row's safe mark, which covers the whole stem as the units are told.
    EXPECT_EQ(lines.at(18), (QStringList{p1, u"19"_s, u"Ox"_s, u"O017"_s, u"O"_s, u"safe"_s,
                                         u"pm"_s, u"Stem 2"_s, u"Stem 4"_s}));
    EXPECT_EQ(lines.at(19).at(3), u"O018"_s);
    // Track 1 of O/P#1 is under Dx's safe mark, whichever row names it.
    EXPECT_EQ(lines.at(20),
              (QStringList{p1, u"1"_s, u"Np"_s, u"A"_s, u"Stereo"_s, u"safe"_s, {}, {}, {}}));
    // A start that is no number leaves the track without one.
    EXPECT_EQ(lines.at(22), (QStringList{p1, {}, u"Od"_s, u"C"_s, u"Mono"_s, {}, {}, {}, {}}));
    // '*3' counts three tracks from start 30, so St's third track is 32 with the third name, C.
    EXPECT_EQ(lines.at(25), (QStringList{p1, u"32"_s, u"St"_s, u"C"_s, u"LCR"_s, {}, {}, {}, {}}));
    // The second port's lines follow all of the first port's, with Mx before Hg as in the table.
    EXPECT_EQ(
        lines.at(26),
        (QStringList{
            p2, u"1"_s, u"Mx"_s, u"ML"_s, u"Stereo"_s, {}, u"pm"_s, u"Stem 3"_s, u"Stem 3"_s}));
    // Nor is a start past any track number: no number, and the mark is the row's own.
    EXPECT_EQ(lines.at(28),
              (QStringList{p2, {}, u"Hg"_s, u"L"_s, u"Stereo"_s, u"safe"_s, {}, {}, {}}));
}

TEST(TrackSheet, TheCsvReadsBackFieldForFieldInAStrictReaderWithTheLocalesSeparator)
{
    StemTableModel table;
    // Quotes, commas, non-ASCII letters and a no-break space exercise the quoting; the description
    // column does not appear in the CSV at all.
    table.Rowadd(rowText({u"Dialogue, \"main\""_s, u"Dx \"A\""_s, u"Stem 1"_s, u"Stem 1"_s, u"1"_s,
                          u"Ł\"1\",Ré"_s, u"5.1, wide"_s, u"2"_s, u"1"_s, u"S.Safe"_s, QString(),
                          u"O/P#1"_s}));
    table.Rowadd(rowText({u"Music"_s, u"Mx;日本"_s, u"Stem 2"_s, QString(), u"1"_s, u"a\u00a0b"_s,
                          u"Mono"_s, u"1"_s, u"3"_s, QString(), u"PM"_s, u"O/P#1"_s}));
    // Cells a spreadsheet would run as formulas arrive as text.
    table.Rowadd(
        rowText({u"Effects"_s, u"=HYPERLINK(1)"_s, u"Stem 3"_s, QString(), u"1"_s, u"+1,-2,@A,Fx"_s,
                 u"=fmt"_s, u"4"_s, u"4"_s, QString(), QString(), u"O/P#1"_s}));
    // The header comes first, then one line per track, with the cells' own texts in the Safe and
    // Print Master columns; the four Fx channels give tracks 4 to 7.
    const QList<QStringList> expected{
        {u"Port"_s, u"Track"_s, u"Stem"_s, u"Track Name"_s, u"Format"_s, u"Safe"_s,
         u"Print Master"_s, u"VK #1"_s, u"VK #2"_s},
        {u"O/P#1"_s,
         u"1"_s,
         u"Dx \"A\""_s,
         u"Ł\"1\""_s,
         u"5.1, wide"_s,
         u"S.Safe"_s,
         {},
         u"Stem 1"_s,
         u"Stem 1"_s},
        {u"O/P#1"_s,
         u"2"_s,
         u"Dx \"A\""_s,
         u"Ré"_s,
         u"5.1, wide"_s,
         u"S.Safe"_s,
         {},
         u"Stem 1"_s,
         u"Stem 1"_s},
        {u"O/P#1"_s, u"3"_s, u"Mx;日本"_s, u"a\u00a0b"_s, u"Mono"_s, {}, u"PM"_s, u"Stem 2"_s, {}},
        {u"O/P#1"_s, u"4"_s, u"'=HYPERLINK(1)"_s, u"'+1"_s, u"'=fmt"_s, {}, {}, u"Stem 3"_s, {}},
        {u"O/P#1"_s, u"5"_s, u"'=HYPERLINK(1)"_s, u"'-2"_s, u"'=fmt"_s, {}, {}, u"Stem 3"_s, {}},
        {u"O/P#1"_s, u"6"_s, u"'=HYPERLINK(1)"_s, u"'@A"_s, u"'=fmt"_s, {}, {}, u"Stem 3"_s, {}},
        {u"O/P#1"_s, u"7"_s, u"'=HYPERLINK(1)"_s, u"Fx"_s, u"'=fmt"_s, {}, {}, u"Stem 3"_s, {}},
    };
    const struct
    {
        QLocale locale;
        char separator;
        // How the format "5.1, wide" and the stem "Mx;日本" are written: quoted only where
        // they hold the separator.
        QByteArray format;
        QByteArray stem;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), ',', "\"5.1, wide\"", "Mx;日本"},
        {QLocale(QLocale::German, QLocale::Germany), ';', "5.1, wide", "\"Mx;日本\""},
        {QLocale(QLocale::French, QLocale::Canada), ';', "5.1, wide", "\"Mx;日本\""},
        {QLocale::c(), ',', "\"5.1, wide\"", "Mx;日本"},
    };
    QTemporaryDir folder;
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.locale.name().toStdString());
        const QByteArray csv = TrackSheet(table).csv(testCase.locale);
        // One byte-order mark, at the start.
        EXPECT_TRUE(csv.startsWith("\xEF\xBB\xBFPort"));
        EXPECT_EQ(csv.count("\xEF\xBB\xBF"), 1);
        EXPECT_TRUE(csv.endsWith("\r\n"));
        // The char separator is added on both sides, so the field must appear whole between two
        // separators, quoted only as each case says.
        EXPECT_TRUE(csv.contains(testCase.separator + testCase.format + testCase.separator));
        EXPECT_TRUE(csv.contains(testCase.separator + testCase.stem + testCase.separator));

        const QString path = QDir(folder.path()).filePath(testCase.locale.name() + u".csv"_s);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(csv);
        file.close();
        // Each field on a line of its own, fields separated by a blank line; the reader
        // refuses anything RFC 4180 does not allow, and utf-8-sig takes the mark off.
        const QString script = uR"(
import csv, sys
with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:
    for row in csv.reader(f, delimiter=sys.argv[2], strict=True):
        print('\x1f'.join(row))
)"_s;
        // The script prints each record on one line with its fields joined by U+001F, which none
        // of the expected fields hold, so the split below recovers them.
        const QString output = runExternalTool(
            u"python3"_s, {u"-c"_s, script, path, QString(QChar::fromLatin1(testCase.separator))});
        QStringList rows = output.split(u'\n');
        // The last print ends in a newline, which leaves one empty piece after the split.
        ASSERT_EQ(rows.takeLast(), QString());
        // The header plus seven track lines.
        ASSERT_EQ(rows.size(), expected.size()) << output.toStdString();
        for (qsizetype row = 0; row < rows.size(); ++row)
            EXPECT_EQ(rows.at(row).split(u'\x1f'), expected.at(row)) << row;
    }
}

TEST(TrackSheet, TheLocaleChoosesTheSeparatorAndThePaper)
{
    const struct
    {
        QLocale locale;
        char separator;
        QPageSize::PageSizeId paper;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), ',', QPageSize::Letter},
        {QLocale(QLocale::Spanish, QLocale::UnitedStates), ',', QPageSize::Letter},
        {QLocale(QLocale::English, QLocale::Canada), ',', QPageSize::Letter},
        // Canada measures in metres, and its French writes decimals with a comma.
        {QLocale(QLocale::French, QLocale::Canada), ';', QPageSize::Letter},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), ',', QPageSize::A4},
        {QLocale(QLocale::German, QLocale::Germany), ';', QPageSize::A4},
        {QLocale(QLocale::German, QLocale::Switzerland), ',', QPageSize::A4},
        {QLocale(QLocale::Portuguese, QLocale::Brazil), ';', QPageSize::A4},
        {QLocale(QLocale::Spanish, QLocale::Mexico), ',', QPageSize::A4},
        {QLocale(QLocale::Japanese, QLocale::Japan), ',', QPageSize::A4},
        {QLocale::c(), ',', QPageSize::A4},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.locale.name().toStdString());
        // The table expects ';' only for German in Germany, Portuguese in Brazil and French in
        // Canada, and Letter paper only for the United States and Canada.
        EXPECT_EQ(TrackSheet::csvSeparator(testCase.locale), testCase.separator);
        EXPECT_EQ(TrackSheet::paperSize(testCase.locale), testCase.paper);
    }
}

TEST(TrackSheet, TheDocumentCutsWhatNoPageCouldShow)
{
    StemTableModel table;
    // A single track whose stem name is a million characters long.
    table.Rowadd(rowText({u"Long"_s, QString(1000000, u'N'), QString(), QString(), u"0"_s, u"A"_s,
                          u"Mono"_s, u"1"_s, u"1"_s, QString(), QString(), u"O/P#1"_s}));
    const TrackSheet sheet(table);
    ASSERT_EQ(sheet.tracks().size(), 1);
    const auto document = sheet.document(u"long.zrt"_s, u"today"_s, false);
    // The whole document stays under 2000 characters, although the stem name alone is a million.
    EXPECT_LT(document->characterCount(), 2000);
    // The CSV keeps the whole cell.
    EXPECT_GT(sheet.csv(QLocale::c()).size(), 1000000);
}

} // namespace
