/*
 * Tests StemTableModel on its own, watched by QAbstractItemModelTester in fatal mode, so any
 * breach of Qt's item-model rules ends the test. Rows enter as tab-separated text through Rowadd
 * and appendRowTexts, or empty through appendRow and insertRowAt, and getrow writes them back as
 * text. cell and setCell reach single cells, including a hidden thirteenth one past the twelve
 * headed columns. The cases cover trimming, the shortened display of long cells, how change and
 * insert signals are grouped, the std::out_of_range thrown for bad indexes, the colours and bold
 * font of the safe and print-master columns, and the column width list.
 */
#include "editor/stemtablemodel.h"

#include <QAbstractItemModelTester>
#include <QFont>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

class StemTableModelTest : public ::testing::Test
{
protected:
    // Collects the twelve headed cells and the hidden one through cell rather than data, so long
    // text comes back whole.
    QStringList cells(int row) const
    {
        QStringList result;
        for (int column = 0; column <= StemTableModel::hiddenColumn; ++column)
            result.append(model.cell(row, column));
        return result;
    }

    StemTableModel model;
    // Declared after model, so it is constructed after the model it watches.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

// Twelve fields, each followed by a tab; the last tab leaves the hidden cell empty.
const QString exampleRow =
    u"Dialogue Stem\tDx\tStem 1\tStem 1\t2\tL,C,R,Ls,Rs,LFE\t5.1\t6\t1\t\t\tO/P#1\t"_s;

TEST_F(StemTableModelTest, HasTwelveHeadedColumns)
{
    const QStringList expected{u"Description"_s, u"Name"_s,   u"VK #1"_s,   u"VK #2"_s,
                               u"Index"_s,       u"tracks"_s, u"Fmt/Obj"_s, u"Len"_s,
                               u"Start Track"_s, u"S.Safe"_s, u"P.Mast"_s,  u"Port"_s};
    ASSERT_EQ(model.columnCount(), 12);
    for (int column = 0; column < 12; ++column)
        EXPECT_EQ(model.headerData(column, Qt::Horizontal).toString(), expected.at(column));
    // The port column is the twelfth and last headed column, and the start track is the ninth.
    EXPECT_EQ(StemTableModel::t_port, 11);
    EXPECT_EQ(StemTableModel::t_start, 8);
}

TEST_F(StemTableModelTest, RowTextRoundTripsEveryCell)
{
    model.Rowadd(exampleRow);
    EXPECT_EQ(cells(0), (QStringList{u"Dialogue Stem"_s, u"Dx"_s, u"Stem 1"_s, u"Stem 1"_s, u"2"_s,
                                     u"L,C,R,Ls,Rs,LFE"_s, u"5.1"_s, u"6"_s, u"1"_s, QString(),
                                     QString(), u"O/P#1"_s, QString()}));
    // getrow writes each of the twelve cells with a tab after it and then the hidden cell, so the
    // row text comes back character for character.
    EXPECT_EQ(model.getrow(0), exampleRow);

    model.appendRow();
    // An empty row is twelve tabs followed by the empty hidden cell.
    EXPECT_EQ(model.getrow(1), QString(12, u'\t'));
}

TEST_F(StemTableModelTest, RowaddFillsFieldByField)
{
    const struct
    {
        QString text;
        QStringList firstCells;
    } cases[] = {
        // Every field is read alike, the last one of a short line as well.
        {u" Dx \t Name "_s, {u"Dx"_s, u"Name"_s, QString()}},
        {u" Dx \t Name \t"_s, {u"Dx"_s, u"Name"_s, QString()}},
        {u"a\t"_s, {u"a"_s, QString(), QString()}},
        {u"\t\tc"_s, {QString(), QString(), u"c"_s}},
        {QString(), {QString(), QString(), QString()}},
    };
    for (const auto &testCase : cases) {
        // Clearing before each case keeps the row under test at index 0.
        model.removeAllRows();
        model.Rowadd(testCase.text);
        EXPECT_EQ(cells(0).mid(0, 3), testCase.firstCells) << testCase.text.toStdString();
        // Whatever the text, the cells past the third stay empty, so a trailing tab adds no field.
        EXPECT_EQ(cells(0).mid(3).join(QString()), QString());
    }
}

TEST_F(StemTableModelTest, ACellNeverKeepsBlanksAtItsEdges)
{
    // A layout file reads its fields trimmed, so such blanks would not survive a save.
    model.Rowadd(u"Dialogue\tDx\tStem 1\tStem 1\t1\tL,R\tStereo\t2\t1\t\t\tO/P#1 "_s);
    EXPECT_EQ(model.cell(0, StemTableModel::t_port), u"O/P#1"_s);
    // The blank after the port is trimmed on reading, so the row counts as exactly on port1.
    EXPECT_TRUE(model.isExactlyOnPort(0, StemTableModel::port1()));

    model.setCell(0, StemTableModel::t_format, u" O "_s);
    EXPECT_EQ(model.cell(0, StemTableModel::t_format), u"O"_s);
    const QString saved = model.getrow(0);
    // Reading the saved text into a second row gives the same text back.
    model.Rowadd(saved);
    EXPECT_EQ(model.getrow(1), saved);
}

TEST_F(StemTableModelTest, AViewIsGivenABoundedPartOfALongCell)
{
    const QString longText = QString(1'000'000, u'x');
    model.Rowadd(longText + u"\tDx"_s);
    const QString shown = model.index(0, StemTableModel::t_desc).data().toString();
    // Views get at most maxShownLength characters, the last one an ellipsis (U+2026), while cell
    // still returns the full million.
    EXPECT_EQ(shown.size(), StemTableModel::maxShownLength);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
    EXPECT_EQ(model.cell(0, StemTableModel::t_desc), longText) << "the cell stays whole";
    // The million-character cell, 'Dx' with its 2 characters, and twelve tabs; the empty hidden
    // cell adds nothing.
    EXPECT_EQ(model.getrow(0).size(), longText.size() + 2 + 12);
    EXPECT_EQ(model.index(0, StemTableModel::t_name).data().toString(), u"Dx"_s);
}

TEST_F(StemTableModelTest, ManyRowsAreInsertedAtOnce)
{
    model.Rowadd(u"First"_s);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    model.appendRowTexts({u"A\ta", u"B\tb", u"C\tc"});
    ASSERT_EQ(inserted.count(), 1);
    // The rowsInserted arguments are the parent, the first row and the last row: rows 1 to 3,
    // after the existing row 0.
    EXPECT_EQ(inserted.first().at(1).toInt(), 1);
    EXPECT_EQ(inserted.first().at(2).toInt(), 3);
    EXPECT_EQ(cells(3).mid(0, 2), (QStringList{u"C"_s, u"c"_s}));
}

TEST_F(StemTableModelTest, AColumnIsSetWithOneAnnouncementPerRunOfChanges)
{
    // The start column is field 8, so every row reads start '1'.
    for (int row = 0; row < 6; ++row)
        model.Rowadd(u"S\tN\t\t\t\t\t\t\t1"_s);
    // The same number written otherwise is written anew.
    model.setCell(0, StemTableModel::t_start, u"01"_s);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Row 0 changes from '01' to '1', rows 1 and 2 change, row 3 keeps its cell, and rows 4 and 5
    // change. That makes two unbroken runs, rows 0 to 2 and rows 4 to 5, each announced by one
    // signal.
    model.setColumnNumbers(StemTableModel::t_start, {1, 2, 3, std::nullopt, 5, 6});
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(0).at(0).toModelIndex().row(), 0);
    EXPECT_EQ(changed.at(0).at(1).toModelIndex().row(), 2);
    EXPECT_EQ(changed.at(1).at(0).toModelIndex().row(), 4);
    EXPECT_EQ(changed.at(1).at(1).toModelIndex().row(), 5);
    EXPECT_EQ(model.cell(5, StemTableModel::t_start), u"6"_s);
    EXPECT_EQ(model.cell(3, StemTableModel::t_start), u"1"_s)
        << "a row without a number keeps its cell";
    // One number for six rows throws.
    EXPECT_THROW(model.setColumnNumbers(StemTableModel::t_start, {1}), std::out_of_range);
}

TEST_F(StemTableModelTest, AThirteenthFieldIsKeptInTheHiddenCell)
{
    QString text = exampleRow + u"extra\tdropped"_s;
    model.Rowadd(text);
    // The thirteenth field fills the hidden cell, anything after its tab is dropped, and getrow
    // writes no tab after the hidden cell.
    EXPECT_EQ(model.cell(0, StemTableModel::hiddenColumn), u"extra"_s);
    EXPECT_EQ(model.getrow(0), exampleRow + u"extra"_s);
    // Views never reach the hidden column: its index is invalid.
    EXPECT_FALSE(model.index(0, StemTableModel::hiddenColumn).isValid());
}

TEST_F(StemTableModelTest, RowsInsertAndRemoveInPlace)
{
    for (const QString &name : {u"A"_s, u"C"_s})
        model.setCell(model.appendRow(), StemTableModel::t_name, name);
    // An empty row goes in before 'C', which moves to row 2.
    model.insertRowAt(1);
    model.setCell(1, StemTableModel::t_name, u"B"_s);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.cell(1, StemTableModel::t_name), u"B"_s);
    EXPECT_EQ(model.cell(2, StemTableModel::t_name), u"C"_s);

    model.removeRowAt(0);
    EXPECT_EQ(model.cell(0, StemTableModel::t_name), u"B"_s);
    model.removeAllRows();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(StemTableModelTest, OutOfRangeAccessThrows)
{
    model.appendRow();
    EXPECT_THROW(model.cell(1, 0), std::out_of_range);
    EXPECT_THROW(model.cell(-1, 0), std::out_of_range);
    // Column 13 lies past the hidden column.
    EXPECT_THROW(model.cell(0, 13), std::out_of_range);
    EXPECT_THROW(model.setCell(0, -1, u"x"_s), std::out_of_range);
    // setCellBold refuses the hidden column, although cell reads it.
    EXPECT_THROW(model.setCellBold(0, StemTableModel::hiddenColumn, true), std::out_of_range);
    EXPECT_THROW(model.removeRowAt(1), std::out_of_range);
    EXPECT_THROW(model.insertRowAt(2), std::out_of_range);
    EXPECT_THROW(model.getrow(3), std::out_of_range);
    // None of the refused calls added or removed a row.
    EXPECT_EQ(model.rowCount(), 1);
}

TEST_F(StemTableModelTest, MarkedSafeAndPrintMasterCellsAreColoured)
{
    const int row = model.appendRow();
    const auto background = [&](int column) {
        return model.data(model.index(row, column), Qt::BackgroundRole);
    };
    const auto foreground = [&](int column) {
        return model.data(model.index(row, column), Qt::ForegroundRole);
    };

    // Empty cells give no background, so the view keeps its default.
    EXPECT_FALSE(background(StemTableModel::t_ssafe).isValid()) << "empty cells stay white";
    EXPECT_FALSE(background(StemTableModel::t_pmast).isValid());

    model.setCell(row, StemTableModel::t_ssafe, u"S.Safe"_s);
    model.setCell(row, StemTableModel::t_pmast, u"PM"_s);
    model.setCell(row, StemTableModel::t_name, u"Dx"_s);
    // A filled safe cell is black on green and a filled print-master cell is white on red; other
    // columns, such as the name, stay uncoloured.
    EXPECT_EQ(background(StemTableModel::t_ssafe).value<QColor>(), QColor(0x00, 0xFF, 0x00));
    EXPECT_EQ(foreground(StemTableModel::t_ssafe).value<QColor>(), QColor(0x00, 0x00, 0x00));
    EXPECT_EQ(background(StemTableModel::t_pmast).value<QColor>(), QColor(0xFF, 0x00, 0x00));
    EXPECT_EQ(foreground(StemTableModel::t_pmast).value<QColor>(), QColor(0xFF, 0xFF, 0xFF));
    EXPECT_FALSE(background(StemTableModel::t_name).isValid());

    EXPECT_FALSE(model.data(model.index(row, StemTableModel::t_ssafe), Qt::FontRole).isValid());
    model.setCellBold(row, StemTableModel::t_ssafe, true);
    EXPECT_TRUE(
        model.data(model.index(row, StemTableModel::t_ssafe), Qt::FontRole).value<QFont>().bold());
    // Bold is held apart from the cell text: the row text holds 'S.Safe' once and no bold marker.
    EXPECT_EQ(model.getrow(row).count(u"S.Safe"_s), 1) << "bold is not part of the row text";
}

TEST_F(StemTableModelTest, WidthListFollowsShowAllThenTwoUnits)
{
    // Seven widths, the last one '*'. When showAll is false the fifth and sixth become 0, and so
    // does the fourth unless the second argument is true.
    EXPECT_EQ(StemTableModel::columnWidths(true, false), u"130,60,70,70,70,70,*"_s);
    EXPECT_EQ(StemTableModel::columnWidths(true, true), u"130,60,70,70,70,70,*"_s);
    EXPECT_EQ(StemTableModel::columnWidths(false, true), u"130,60,70,70,0,0,*"_s);
    EXPECT_EQ(StemTableModel::columnWidths(false, false), u"130,60,70,0,0,0,*"_s);
}

} // namespace
