/*
 * Checks ZrListBox through its public calls. parseColumnWidths turns a comma list into one width
 * per column, and setColumnWidths applies such a list to a table. The shown box is then driven
 * with QTest clicks and keys. Each widget test shows the box and waits for it to be exposed first,
 * because column widths and focus changes only take effect on a visible window.
 */
#include "widgets/zrlistbox.h"

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(ZrListBox, ParsesWidthLists)
{
    // The * itself and every column past the list come out as -1, while a 0 stays 0. In each case
    // the result has exactly the requested count of entries.
    EXPECT_EQ(ZrListBox::parseColumnWidths(u"130,60,70,0,0,0,*"_s, 12),
              (QList<int>{130, 60, 70, 0, 0, 0, -1, -1, -1, -1, -1, -1}));
    // An entry that is not a number gives -1, and entries beyond the requested count are cut off.
    EXPECT_EQ(ZrListBox::parseColumnWidths(u"10,x,*,20"_s, 3), (QList<int>{10, -1, -1}));
    EXPECT_EQ(ZrListBox::parseColumnWidths(QString(), 2), (QList<int>{-1, -1}));
}

TEST(ZrListBox, HidesZeroWidthColumnsAndSharesTheRest)
{
    QStandardItemModel model(3, 8);
    ZrListBox box;
    box.setModel(&model);
    box.resize(600, 200);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));

    box.setColumnWidths(u"100,0,50,*"_s);
    EXPECT_EQ(box.columnWidth(0), 100);
    EXPECT_TRUE(box.isColumnHidden(1));
    EXPECT_EQ(box.columnWidth(2), 50);
    // Columns 3 to 7 split evenly what the 100 and 50 leave of the viewport, rounding down. A
    // 590-pixel viewport would give (590 - 150) / 5 = 88 each, and the hidden column 1 takes no
    // share.
    const int shared = (box.viewport()->width() - 150) / 5;
    for (int column = 3; column < 8; ++column)
        EXPECT_EQ(box.columnWidth(column), shared) << column;

    // A nonzero width for a column that was hidden by 0 shows it again.
    box.setColumnWidths(u"100,40,50,*"_s);
    EXPECT_FALSE(box.isColumnHidden(1));
    EXPECT_EQ(box.columnWidth(1), 40);
}

TEST(ZrListBox, SelectsOneWholeRowAndIgnoresHeadingClicks)
{
    QStandardItemModel model(3, 2);
    for (int row = 0; row < 3; ++row)
        model.setItem(row, 0, new QStandardItem(QString::number(2 - row)));
    ZrListBox box;
    box.setModel(&model);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));

    EXPECT_EQ(box.selectedRow(), -1);
    box.selectRow(1);
    box.selectRow(2);
    EXPECT_EQ(box.selectedRow(), 2);
    // Two indexes are the two columns of row 2 alone, so selecting row 2 dropped row 1.
    EXPECT_EQ(box.selectionModel()->selectedIndexes().size(), 2);

    QHeaderView *header = box.horizontalHeader();
    // Column 0 holds 2, 1 and 0 from the top. A sort on clicking the heading would move 2 down, so
    // the 2 still at the top shows no sort happened.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
    EXPECT_EQ(model.item(0, 0)->text(), u"2"_s);
    EXPECT_EQ(box.selectedRow(), 2);
}

TEST(ZrListBox, TabLeavesTheTableAndTheArrowsMoveWithinIt)
{
    QStandardItemModel model(3, 3);
    QWidget window;
    auto *before = new QPushButton(u"before"_s, &window);
    auto *box = new ZrListBox(&window);
    auto *after = new QPushButton(u"after"_s, &window);
    box->setModel(&model);
    box->setGeometry(0, 30, 200, 100);
    after->move(0, 140);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);

    box->setFocus();
    box->setCurrentIndex(model.index(0, 0));
    QTest::keyClick(box, Qt::Key_Right);
    EXPECT_EQ(box->currentIndex(), model.index(0, 1));
    // Tab goes to the next widget in the window rather than to the next cell.
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Backtab);
    EXPECT_TRUE(before->hasFocus());
}
