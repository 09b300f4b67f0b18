/*
 * Checks the slot chooser for a stem table's unit columns. A cell click on the editor, or a direct
 * Settype call with the cell's current text, its column and its row, fills the chooser; choose
 * picks an entry by index; kset writes it back and requests a close, while kabort drops it. The
 * fixture starts with three stems whose unit-one slots are Stem 1 to Stem 3, and the slot lists
 * run up to Stem 16. Signal spies count popupRequested and closeRequested, and the last tests put
 * an undo or a row removal between choosing and setting.
 */
#include "tests/editor/editorfixture.h"

#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

class StemSlotChooserTest : public EditorFixture
{
protected:
    StemSlotChooserTest()
    {
        for (const QString &stem : {u"Dx, Dialogue"_s, u"Mx, Music"_s, u"Fx, Effects"_s})
            addStem(stem, 1);
    }

    // Inclusive at both ends: slotsFrom(4, 16) gives the thirteen slots that the three fixture
    // stems leave free.
    static QStringList slotsFrom(int first, int last)
    {
        QStringList result;
        for (int slot = first; slot <= last; ++slot)
            result.append(u"Stem "_s + QString::number(slot));
        return result;
    }
};

TEST_F(StemSlotChooserTest, OffersTheCurrentValueABlankAndTheFreeSlots)
{
    QSignalSpy popup(&chooser, &StemSlotChooser::popupRequested);
    // Row 1's unit one holds 'Stem 2', so it comes first and preselected, then a blank, then every
    // slot no row uses.
    editor.lbstem_CellClick(1, StemTableModel::t_vk1);

    ASSERT_EQ(popup.count(), 1);
    // The first argument of the signal is the dialog title, naming the unit and the cell's place.
    EXPECT_EQ(popup.at(0).at(0).toString(), u"Vk-1 #1 Stem "_s);
    EXPECT_EQ(chooser.entries(), QStringList({u"Stem 2"_s, QString()}) + slotsFrom(4, 16));
    EXPECT_EQ(chooser.selectedEntry(), 0);

    // A second click points the same chooser at the unit-two column, changing its title, row and
    // column.
    editor.lbstem_CellClick(1, StemTableModel::t_vk2);
    EXPECT_EQ(chooser.title(), u"Vk-1 #2 Stem "_s);
    EXPECT_EQ(chooser.row(), 1);
    EXPECT_EQ(chooser.column(), int(StemTableModel::t_vk2));
}

TEST_F(StemSlotChooserTest, UnitOnesChoiceGoesToBothUnits)
{
    QSignalSpy closed(&chooser, &StemSlotChooser::closeRequested);
    chooser.Settype(table.cell(0, StemTableModel::t_vk1), StemTableModel::t_vk1, 0);
    // Index 1 is the blank entry right after the current value; set from the unit-one column it
    // clears unit two as well.
    chooser.choose(1);
    chooser.kset();
    EXPECT_EQ(table.cell(0, StemTableModel::t_vk1), QString());
    EXPECT_EQ(table.cell(0, StemTableModel::t_vk2), QString());
    EXPECT_EQ(closed.count(), 1);

    // A unit-two choice stays in its own column, so row 2's unit one keeps 'Stem 3'.
    chooser.Settype(table.cell(2, StemTableModel::t_vk2), StemTableModel::t_vk2, 2);
    chooser.choose(chooser.entries().indexOf(u"Stem 5"_s));
    chooser.kset();
    EXPECT_EQ(table.cell(2, StemTableModel::t_vk2), u"Stem 5"_s);
    EXPECT_EQ(table.cell(2, StemTableModel::t_vk1), u"Stem 3"_s);
}

TEST_F(StemSlotChooserTest, AbortChangesNothing)
{
    chooser.Settype(table.cell(0, StemTableModel::t_vk1), StemTableModel::t_vk1, 0);
    chooser.choose(5);
    // Index 5 is a free slot, but kabort discards the choice.
    chooser.kabort();
    EXPECT_EQ(table.cell(0, StemTableModel::t_vk1), u"Stem 1"_s);
}

TEST_F(StemSlotChooserTest, WithEverySlotTakenOnlyTheCurrentAndBlankRemain)
{
    // Thirteen more stems make sixteen rows, one for each slot.
    for (int stem = 4; stem <= 16; ++stem)
        addStem(u"S"_s + QString::number(stem), 0);
    // The table trims the padded text, so slot 16 reads as taken like the rest.
    table.setCell(15, StemTableModel::t_vk1, u" Stem 16 "_s);
    chooser.Settype(table.cell(3, StemTableModel::t_vk1), StemTableModel::t_vk1, 3);
    EXPECT_EQ(chooser.entries(), (QStringList{u"Stem 4"_s, QString()}));
}

TEST_F(StemSlotChooserTest, AnUndoWhileTheDialogIsOpenClosesItAndSetsNothing)
{
    QSignalSpy closed(&chooser, &StemSlotChooser::closeRequested);
    chooser.Settype(table.cell(1, StemTableModel::t_vk1), StemTableModel::t_vk1, 1);
    chooser.choose(int(chooser.entries().indexOf(u"Stem 9"_s)));
    // The column is captured after the undo, so the comparison measures kset alone.
    layout.history().undo();
    EXPECT_EQ(closed.count(), 1);
    const QStringList held = column(StemTableModel::t_vk1);
    chooser.kset();
    EXPECT_EQ(column(StemTableModel::t_vk1), held);
}

TEST_F(StemSlotChooserTest, ARowThatWentAwayIsNotWritten)
{
    chooser.Settype(table.cell(2, StemTableModel::t_vk1), StemTableModel::t_vk1, 2);
    // Entry 2 is the first free slot, and the row it targets is gone before kset.
    chooser.choose(2);
    table.removeRowAt(2);
    chooser.kset();
    EXPECT_EQ(table.rowCount(), 2);
    EXPECT_EQ(column(StemTableModel::t_vk1), (QStringList{u"Stem 1"_s, u"Stem 2"_s}));
}

} // namespace
