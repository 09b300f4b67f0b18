/*
 * These tests drive the main window with real mouse clicks and key presses through QTest, then
 * check the stem table model, the stem panel's widgets and the dialogs they open. gtest builds a
 * new fixture for each test, so each one starts from a fresh TestWorld whose start() builds the
 * window. The helpers type into the stem name field, replace line-edit text, click table cells at
 * their on-screen rectangles and read back whole columns or rows. Fields are always filled before
 * Add or Update is clicked, because those buttons act on what the panel holds at that moment. The
 * last test restarts on the same settings folder to check what persists.
 */
#include "app/mainwindow.h"
#include "editor/layoutfiles.h"
#include "editor/stempanel.h"
#include "editor/stemtablemodel.h"
#include "editor/wlink.h"
#include "editor/wsetformat.h"
#include "tests/support/testworld.h"
#include "widgets/zrcombobox.h"
#include "widgets/zrkey.h"
#include "widgets/zrlistbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Drives the main window with the mouse and keyboard, as a user would.
class EditorFlowTest : public ::testing::Test
{
protected:
    StemPanel &panel() { return window.panel(); }
    const StemTableModel &table() { return world.workspace().stemTable(); }

    // Clicks into the combo box's editable line and selects everything, so the typed text replaces
    // the old text instead of being appended. It then types one key at a time, so the field gets
    // the same key events a user's typing would.
    void typeStemText(const QString &text)
    {
        QLineEdit *field = panel().cbstemname().lineEdit();
        QTest::mouseClick(field, Qt::LeftButton);
        field->selectAll();
        QTest::keyClicks(field, text);
    }

    // Uses the same select-then-type pattern for any line edit. The selectAll is what makes this a
    // replacement rather than an append.
    void replaceText(QLineEdit &field, const QString &text)
    {
        QTest::mouseClick(&field, Qt::LeftButton);
        field.selectAll();
        QTest::keyClicks(&field, text);
    }

    void click(QWidget &widget) { QTest::mouseClick(&widget, Qt::LeftButton); }

    // Maps the model index to its on-screen rectangle and clicks the centre on the viewport, which
    // is where an item view receives mouse input. A failed ASSERT here returns only from this
    // helper.
    void clickCell(int row, int column)
    {
        ZrListBox &view = window.lbstem();
        const QRect cell = view.visualRect(table().index(row, column));
        ASSERT_TRUE(cell.isValid()) << "row " << row << " column " << column;
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cell.center());
    }

    // Only the name, the quantity and Add are set here. Clicking into the quantity field is what
    // lights the objects format key (see the check in the forty-objects test), so no format key is
    // clicked.
    void addObjectStem(const QString &text, int quantity)
    {
        typeStemText(text);
        replaceText(panel().oqty(), QString::number(quantity));
        click(panel().kadd());
    }

    // Collects one column's texts from top to bottom, so a test can compare a whole column in a
    // single expectation.
    QStringList column(int column)
    {
        QStringList cells;
        for (int row = 0; row < table().rowCount(); ++row)
            cells.append(table().cell(row, column));
        return cells;
    }

    // Takes the world as a parameter, so the same helper can read a second TestWorld as well as
    // this fixture's own. getrow gives each row as one tab-separated string.
    QStringList rows(TestWorld &source)
    {
        QStringList texts;
        const StemTableModel &table = source.workspace().stemTable();
        for (int row = 0; row < table.rowCount(); ++row)
            texts.append(table.getrow(row));
        return texts;
    }

    // world is declared before window, and members are initialised in declaration order, so world
    // already exists when start() builds the window.
    TestWorld world;
    MainWindow &window = world.start();
};

// The typed "Dx, Dialogue Stem" is split at the comma. The expected row puts the description
// "Dialogue Stem" first, then the short name Dx, then the six channels of format key 2 and its
// caption 5.1.
TEST_F(EditorFlowTest, AddsAFiveOneStem)
{
    typeStemText(u"Dx, Dialogue Stem"_s);
    click(panel().fmt(2));
    EXPECT_TRUE(panel().fmt(2).lit());
    EXPECT_EQ(panel().trkfmt().text(), u"L,C,R,Ls,Rs,LFE"_s);
    click(panel().kadd());

    ASSERT_EQ(table().rowCount(), 1);
    EXPECT_EQ(table().getrow(0),
              u"Dialogue Stem\tDx\tStem 1\tStem 1\t2\tL,C,R,Ls,Rs,LFE\t5.1\t6\t1\t\t\tO/P#1\t"_s);
}

TEST_F(EditorFlowTest, AShortNameIsTakenAsTypedNotCompletedFromTheList)
{
    // Each short name must stay exactly as typed rather than being completed to the matching list
    // entry. The table's description cell must then hold that same text.
    for (const QString &typed : {u"Dx"_s, u"Mx"_s, u"Fx"_s}) {
        typeStemText(typed);
        EXPECT_EQ(panel().cbstemname().currentText(), typed);
        click(panel().fmt(0));
        click(panel().kadd());
        EXPECT_EQ(table().cell(table().rowCount() - 1, StemTableModel::t_desc), typed);
    }
    // The list stays one keystroke away.
    panel().cbstemname().setFocus();
    // With the field focused, one Down arrow moves to the first stored name, so the list is still
    // reachable.
    QTest::keyClick(&panel().cbstemname(), Qt::Key_Down);
    EXPECT_EQ(panel().cbstemname().currentText(), u"Dx, Dialogue Stem"_s);
}

TEST_F(EditorFlowTest, FortyObjectsAtTheEndAndInTheMiddle)
{
    addObjectStem(u"Ob, Objects"_s, 40);
    EXPECT_TRUE(panel().fmt(5).lit()) << "clicking into the quantity chooses objects";
    // One stem of 40 objects fills three rows, and each row gets its own Stem number in the vk1
    // column.
    EXPECT_EQ(column(StemTableModel::t_len), (QStringList{u"40"_s, u"16"_s, u"8"_s}));
    EXPECT_EQ(column(StemTableModel::t_vk1), (QStringList{u"Stem 1"_s, u"Stem 2"_s, u"Stem 3"_s}));

    typeStemText(u"Dx, Dialogue"_s);
    click(panel().fmt(2));
    click(panel().kadd());
    typeStemText(u"Mx, Music"_s);
    click(panel().fmt(1));
    click(panel().kadd());
    ASSERT_EQ(table().rowCount(), 5);

    // Dialogue becomes 40 objects in the middle: its continuation rows go in below it.
    clickCell(3, StemTableModel::t_name);
    replaceText(panel().oqty(), u"40"_s);
    click(panel().kupdate());
    EXPECT_EQ(column(StemTableModel::t_name),
              (QStringList{u"Ob"_s, u"Ob1"_s, u"Ob2"_s, u"Dx"_s, u"Dx1"_s, u"Dx2"_s, u"Mx"_s}));
    EXPECT_EQ(
        column(StemTableModel::t_vk1),
        (QStringList{u"Stem 1"_s, u"Stem 2"_s, u"Stem 3"_s, u"Stem 4"_s, {}, {}, u"Stem 5"_s}));
    // Ob and Dx each span 40 positions, so Mx starts at 1 + 40 + 40 = 81.
    EXPECT_EQ(column(StemTableModel::t_start).last(), u"81"_s);

    // Lowering the first stem's quantity removes its continuation rows.
    clickCell(0, StemTableModel::t_name);
    EXPECT_EQ(panel().oqty().text(), u"40"_s);
    replaceText(panel().oqty(), u"10"_s);
    click(panel().kupdate());
    EXPECT_EQ(column(StemTableModel::t_name),
              (QStringList{u"Ob"_s, u"Dx"_s, u"Dx1"_s, u"Dx2"_s, u"Mx"_s}));
    // The starts trace the row spacing: Ob holds 10, so Dx starts at 11. Dx's rows then step 16,
    // 16 and 8 (11, 27, 43), totalling 40, so Mx starts at 51.
    EXPECT_EQ(column(StemTableModel::t_start),
              (QStringList{u"1"_s, u"11"_s, u"27"_s, u"43"_s, u"51"_s}));
}

TEST_F(EditorFlowTest, UpdateIsOffOnAContinuationRowAndDeleteTakesTheWholeStem)
{
    addObjectStem(u"Ob, Objects"_s, 20);
    // Row 1 is a continuation row of the 20-object stem. Selecting it disables Update, yet Delete
    // still removes every row of that stem, leaving the table empty.
    clickCell(1, StemTableModel::t_desc);
    EXPECT_FALSE(panel().kupdate().isEnabled());
    click(panel().kdelete());
    EXPECT_EQ(table().rowCount(), 0);

    // With no row selected, Delete shows a message instead of removing anything.
    click(panel().kdelete());
    EXPECT_EQ(world.dialogs.messages.last(), u"Select Stem to delete"_s);
}

TEST_F(EditorFlowTest, APortClickMovesTheStemToTheSecondPort)
{
    typeStemText(u"Dx, Dialogue"_s);
    click(panel().fmt(2));
    click(panel().kadd());
    EXPECT_FALSE(panel().rbport(1).isVisible());

    // Clicking the port cell moves the stem to the second port. It also ticks the main window's
    // cbop2 and shows and checks the panel's second port radio button.
    clickCell(0, StemTableModel::t_port);
    EXPECT_EQ(table().cell(0, StemTableModel::t_port), u"O/P#2 (I/P)"_s);
    EXPECT_TRUE(window.cbop2().isChecked());
    EXPECT_TRUE(panel().rbport(1).isVisible());
    EXPECT_TRUE(panel().rbport(1).isChecked());

    // Unticking cbop2 hides that radio button and falls back to port 1. The existing row keeps its
    // second-port text, and the setting mcnformat is stored as "false".
    click(window.cbop2());
    EXPECT_FALSE(panel().rbport(1).isVisible());
    EXPECT_TRUE(panel().rbport(0).isChecked());
    EXPECT_EQ(table().cell(0, StemTableModel::t_port), u"O/P#2 (I/P)"_s);
    EXPECT_EQ(world.config.getstring(u"mcnformat"_s), u"false"_s);
}

TEST_F(EditorFlowTest, TheLinkDialogGivesARowItsSlot)
{
    for (const QString &stem : {u"Dx, Dialogue"_s, u"Mx, Music"_s}) {
        typeStemText(stem);
        click(panel().fmt(1));
        click(panel().kadd());
    }
    // Clicking row 1's vk1 cell opens the link dialog for that row. Set writes the chosen slot
    // into both the vk1 and vk2 cells, then closes the dialog.
    clickCell(1, StemTableModel::t_vk1);
    WLink &dialog = world.application.wlink();
    ASSERT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.windowTitle(), u"Vk-1 #1 Stem "_s);
    EXPECT_EQ(dialog.plink().itemText(0), u"Stem 2"_s);
    EXPECT_EQ(dialog.plink().itemText(2), u"Stem 3"_s);

    dialog.plink().setCurrentIndex(dialog.plink().findText(u"Stem 9"_s));
    click(*dialog.findChild<QPushButton *>(u"kset"_s));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(table().cell(1, StemTableModel::t_vk1), u"Stem 9"_s);
    EXPECT_EQ(table().cell(1, StemTableModel::t_vk2), u"Stem 9"_s);
}

TEST_F(EditorFlowTest, TheLinkDialogWorksFromTheKeyboard)
{
    typeStemText(u"Dx, Dialogue"_s);
    click(panel().fmt(1));
    click(panel().kadd());
    window.lbstem().setFocus();
    window.lbstem().setCurrentIndex(table().index(0, StemTableModel::t_vk1));
    // Space on the focused vk1 cell opens the same dialog as a click does.
    QTest::keyClick(&window.lbstem(), Qt::Key_Space);

    WLink &dialog = world.application.wlink();
    ASSERT_TRUE(dialog.isVisible());
    // hasFocus only becomes true once the dialog's window is active, so the test waits for
    // activation before checking focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_TRUE(dialog.plink().hasFocus()) << "the dialog takes the focus on its list";
    EXPECT_TRUE(dialog.plink().accessibleDescription().contains(u"Dx"_s));
    EXPECT_EQ(dialog.windowTitle(), u"Vk-1 #1 Stem "_s);
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << "a fixed size";
    EXPECT_GE(dialog.width(), WLink::designSize.width());
    EXPECT_GE(dialog.height(), WLink::designSize.height());

    QTest::keyClick(&dialog.plink(), Qt::Key_Down);
    QTest::keyClick(&dialog.plink(), Qt::Key_Down);
    const QString chosen = dialog.plink().currentText();
    // Return confirms the choice. Escape, further down, closes the dialog and leaves the cell
    // holding the earlier choice.
    QTest::keyClick(&dialog.plink(), Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible()) << "Return presses Set";
    EXPECT_EQ(table().cell(0, StemTableModel::t_vk1), chosen);

    QTest::keyClick(&window.lbstem(), Qt::Key_Space);
    ASSERT_TRUE(dialog.isVisible());
    QTest::keyClick(&dialog.plink(), Qt::Key_Down);
    QTest::keyClick(&dialog.plink(), Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible()) << "Escape is Abort";
    EXPECT_EQ(table().cell(0, StemTableModel::t_vk1), chosen);
}

TEST_F(EditorFlowTest, TheSetFormatDialogWorksFromTheKeyboard)
{
    // The menu key opens it as a right click does.
    panel().fmt(2).setFocus();
    // The Menu key, and Shift+F10 further down, both open the format dialog. Return commits the
    // new name, while Escape discards the typed "Other".
    QTest::keyClick(&panel().fmt(2), Qt::Key_Menu);
    WSetFormat &dialog = world.application.wsetformat();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_TRUE(dialog.tname().hasFocus());
    QTest::keyClicks(&dialog.tname(), u"LCR"_s);
    QTest::keyClick(&dialog.tname(), Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(panel().fmt(2).caption(), u"LCR"_s);

    QTest::keyClick(&panel().fmt(2), Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_TRUE(dialog.isVisible());
    QTest::keyClicks(&dialog.tname(), u"Other"_s);
    QTest::keyClick(&dialog.tname(), Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(panel().fmt(2).caption(), u"LCR"_s);
}

TEST_F(EditorFlowTest, TabGoesAlongTheTopInReadingOrderThenToTheTableAndThePanel)
{
    window.kclear().setFocus();
    // setFocus only takes effect once the window is active, hence the wait. Fifteen Tab presses
    // starting from kclear visit the sixteen names listed below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.kclear().hasFocus(); }));
    QStringList visited{window.kclear().objectName()};
    for (int step = 0; step < 15; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.append(QApplication::focusWidget()->objectName());
    }
    EXPECT_EQ(visited,
              (QStringList{u"kclear"_s, u"BevelButton3"_s, u"kload"_s, u"ksave"_s, u"kv2view"_s,
                           u"showall"_s, u"BevelButton1"_s, u"kcoms"_s, u"kwrite"_s, u"kverify"_s,
                           u"BevelButton4"_s, u"vk1x2"_s, u"cbop2"_s, u"verifyafterwrite"_s,
                           u"lbstem"_s, u"cbstemname"_s}));
}

TEST_F(EditorFlowTest, TabLeadsFromTheChannelListToThePortAndAdd)
{
    click(panel().fmt(1));
    replaceText(panel().trkfmt(), u"L,R,C"_s);
    ASSERT_TRUE(panel().trkfmt().hasFocus());
    // After the channel list is edited, Tab passes through the first port radio, the three
    // buttons, the objects key and the prefix field. Because fmt(5) and pfix are among these, the
    // objects key ends up lit.
    const QList<QWidget *> expected{&panel().rbport(0), &panel().kadd(), &panel().kupdate(),
                                    &panel().kdelete(), &panel().fmt(5), &panel().pfix()};
    for (QWidget *next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
    EXPECT_TRUE(panel().fmt(5).lit()) << "the object fields still choose objects";

    // With the focus back on a stereo list, Add makes a stereo stem of the edited list.
    click(panel().fmt(1));
    replaceText(panel().trkfmt(), u"L,R,C"_s);
    typeStemText(u"Dx, Dialogue"_s);
    // The click puts the focus back in the channel list, since the Tab path starts there. Two Tabs
    // then reach Add, and Space presses it, making a stereo stem with the edited list L,R,C.
    QTest::mouseClick(&panel().trkfmt(), Qt::LeftButton);
    QTest::keyClick(&panel().trkfmt(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), &panel().kadd());
    QTest::keyClick(&panel().kadd(), Qt::Key_Space);
    ASSERT_EQ(table().rowCount(), 1);
    EXPECT_EQ(table().cell(0, StemTableModel::t_tracks), u"L,R,C"_s);
    EXPECT_EQ(table().cell(0, StemTableModel::t_format), u"Stereo"_s);
}

TEST_F(EditorFlowTest, SafeAndPrintMasterClicksMarkTheRow)
{
    typeStemText(u"Dx, Dialogue"_s);
    click(panel().fmt(0));
    click(panel().kadd());
    // One click on each cell marks the row as S.Safe and PM.
    clickCell(0, StemTableModel::t_ssafe);
    clickCell(0, StemTableModel::t_pmast);
    EXPECT_EQ(table().cell(0, StemTableModel::t_ssafe), u"S.Safe"_s);
    EXPECT_EQ(table().cell(0, StemTableModel::t_pmast), u"PM"_s);
}

TEST_F(EditorFlowTest, CellsCanBeMarkedFromTheKeyboard)
{
    typeStemText(u"Dx, Dialogue"_s);
    click(panel().fmt(0));
    click(panel().kadd());
    ZrListBox &view = window.lbstem();
    view.setFocus();
    view.setCurrentIndex(table().index(0, StemTableModel::t_ssafe));
    // Space marks the current cell, and Return on the same cell clears the mark again.
    QTest::keyClick(&view, Qt::Key_Space);
    EXPECT_EQ(table().cell(0, StemTableModel::t_ssafe), u"S.Safe"_s);
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(table().cell(0, StemTableModel::t_ssafe), QString());
}

TEST_F(EditorFlowTest, ARightClickRenamesAFormat)
{
    click(panel().fmt(1));
    // A right click on key 2 opens the format dialog for index 2 and also lights that key. The
    // dialog shows the key's name 5.1, but its channel field holds L,R, the list left there by the
    // stereo key clicked first.
    QTest::mouseClick(&panel().fmt(2), Qt::RightButton);
    WSetFormat &dialog = world.application.wsetformat();
    ASSERT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.a(), 2);
    EXPECT_EQ(dialog.tname().text(), u"5.1"_s);
    EXPECT_EQ(dialog.tformat().text(), u"L,R"_s);
    EXPECT_TRUE(panel().fmt(2).lit()) << "the click also chose the key";

    replaceText(dialog.tname(), u"LCR"_s);
    replaceText(dialog.tformat(), u"L,C,R"_s);
    click(*dialog.findChild<QPushButton *>(u"kset"_s));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(panel().fmt(2).caption(), u"LCR"_s);
    EXPECT_EQ(panel().trkfmt().text(), u"L,C,R"_s);
}

TEST_F(EditorFlowTest, StemNamesAreKeptInTheList)
{
    typeStemText(u"Vx, Voice Over"_s);
    // One name is added to the stored list, giving five entries with the new one at index 4.
    // Deleting then removes whichever entry is current, here Mx.
    click(panel().kstemnameAdd());
    ZrComboBox &box = panel().cbstemname();
    EXPECT_EQ(box.count(), 5);
    EXPECT_EQ(box.itemText(4), u"Vx, Voice Over"_s);

    box.setCurrentIndex(1);
    EXPECT_EQ(box.currentText(), u"Mx, Music Stem"_s);
    click(panel().kstemnameDel());
    EXPECT_EQ(box.count(), 4);
    EXPECT_EQ(box.findText(u"Mx, Music Stem"_s), -1);
}

TEST_F(EditorFlowTest, ASavedLayoutLoadsIntoAFreshWindowCellForCell)
{
    typeStemText(u"Dx, Dialogue"_s);
    click(panel().fmt(2));
    click(panel().kadd());
    addObjectStem(u"Ob, Objects"_s, 36);
    clickCell(1, StemTableModel::t_port);
    clickCell(2, StemTableModel::t_ssafe);
    // Saving uses the scripted answer without an extension, while loading asks for the same path
    // plus ".zrt", so the saved file carries that extension. The window title then shows that file
    // name.
    const QString path = QDir(world.documents.path()).filePath(u"session"_s);
    world.dialogs.fileAnswers.append(path);
    click(window.ksave());

    TestWorld fresh;
    MainWindow &other = fresh.start();
    fresh.dialogs.fileAnswers.append(path + u".zrt"_s);
    QTest::mouseClick(&other.kload(), Qt::LeftButton);

    // Both worlds are compared row by row. There are four rows: one for Dx and three for the 36
    // objects. The port click on row 1 brings cbop2 back as ticked in the fresh window.
    EXPECT_EQ(rows(fresh), rows(world));
    EXPECT_EQ(fresh.workspace().stemTable().rowCount(), 4);
    EXPECT_TRUE(other.cbop2().isChecked());
    EXPECT_EQ(other.windowHandle()->title(), u"ZUVudo  session.zrt"_s);
}

TEST_F(EditorFlowTest, FormatsNamesAndTheLastChoiceComeBackAtTheNextStart)
{
    click(panel().fmt(1));
    QTest::mouseClick(&panel().fmt(3), Qt::RightButton);
    WSetFormat &dialog = world.application.wsetformat();
    replaceText(dialog.tname(), u"Quad"_s);
    replaceText(dialog.tformat(), u"L,R,Ls,Rs"_s);
    click(*dialog.findChild<QPushButton *>(u"kset"_s));
    replaceText(panel().pfix(), u"Ch"_s);
    replaceText(panel().oqty(), u"12"_s);
    typeStemText(u"Vx, Voice"_s);
    click(panel().kstemnameAdd());

    // A second TestWorld on the same settings folder stands for a restart. It must start without
    // any message and bring back the renamed format, the prefix, the quantity, the objects choice
    // and the added name as current. Its channel list ends in the prefix followed by the quantity,
    // Ch12.
    TestWorld next(world.settingsFolder);
    MainWindow &restarted = next.start();
    StemPanel &restored = restarted.panel();
    EXPECT_TRUE(next.dialogs.messages.isEmpty());
    EXPECT_EQ(restored.fmt(3).caption(), u"Quad"_s);
    EXPECT_EQ(restored.pfix().text(), u"Ch"_s);
    EXPECT_EQ(restored.oqty().text(), u"12"_s);
    EXPECT_TRUE(restored.fmt(5).lit());
    EXPECT_TRUE(restored.trkfmt().text().endsWith(u"Ch12"_s));
    EXPECT_EQ(restored.cbstemname().itemText(4), u"Vx, Voice"_s);
    EXPECT_EQ(restored.cbstemname().currentIndex(), 4);
    QTest::mouseClick(&restored.fmt(3), Qt::LeftButton);
    EXPECT_EQ(restored.trkfmt().text(), u"L,R,Ls,Rs"_s);
}

} // namespace
