/*
 * Checks undo and redo through LayoutHistory. Each action in userActions must make exactly one
 * named step, and nothing the user does may change the table while edits are held. A change that
 * throws, or that spans several events inside beginStep and endStep, still makes a single step.
 * The modified mark follows saves, loads, undo and redo. The parameterised suite runs every action
 * through both TEST_P bodies, comparing layouts as text from layoutText.
 */
#include "editor/layoutfiles.h"
#include "editor/layouthistory.h"
#include "tests/editor/editorfixture.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The layout as rows of text, with "Two Protools" and the bold marks, so that a
// failure shows what differs.
QStringList layoutText(const StemLayout &layout)
{
    // The first line records the flag, so a change to Two Protools alone still shows as a
    // difference.
    QStringList text{layout.cbop2() ? u"two protools"_s : u"one protools"_s};
    const StemTableModel &table = layout.table();
    for (int row = 0; row < table.rowCount(); ++row) {
        QString bold;
        // One letter per visible column, B for a bold cell and a dot otherwise.
        for (int column = 0; column < StemTableModel::visibleColumnCount; ++column)
            bold += table.cellBold(row, column) ? u'B' : u'.';
        text.append(table.getrow(row) + u" | "_s + bold);
    }
    return text;
}

// Five rows are built: Dx at row 0, Mx at row 1, and Ox with 40 objects at rows 2 to 4. "Add Ox"
// is the last step, and the tests use it as the step that comes before every action.
class HistoryFixture : public EditorFixture
{
protected:
    HistoryFixture()
    {
        addStem(u"Dx, Dialogue"_s, 2);
        addStem(u"Mx, Music"_s, 1);
        addObjects(u"Ox, Objects"_s, u"O"_s, 40);
    }

    QString pathOf(const QString &name) const { return QDir(folder.path()).filePath(name); }

    QTemporaryDir documents;
    LayoutFiles files{layout, config, dialogs, documents.path()};
    // A reference into the layout's own history, so undo through it changes this fixture's layout.
    LayoutHistory &history = layout.history();
};

// name becomes the test-name suffix, caption is the undo text the action must produce, and act
// performs the action on the fixture's parts.
struct UserAction
{
    const char *name;
    QString caption;
    std::function<void(HistoryFixture &, StemEditor &, TrackFormats &, StemSlotChooser &,
                       LayoutFiles &, const QString &folder)>
        act;
};

class UndoRedo : public HistoryFixture, public ::testing::WithParamInterface<UserAction>
{
};

// Rows 0 to 4: Dx (5.1), Mx (stereo), Ox with 40 objects and its two continuation rows.
const UserAction userActions[] = {
    {"Add", u"Add Fx"_s,
     [](auto &, StemEditor &editor, TrackFormats &formats, auto &, auto &, auto &) {
         editor.setStemText(u"Fx, Effects"_s);
         formats.Formatkey(3);
         editor.kadd();
     }},
    {"Update", u"Update Dx"_s,
     [](auto &, StemEditor &editor, TrackFormats &formats, auto &, auto &, auto &) {
         editor.selectRow(0);
         editor.setStemText(u"Dx, Dialogue Stem"_s);
         formats.Formatkey(0);
         editor.updlist();
     }},
    {"UpdateFewerObjectsDropsContinuationRows", u"Update Ox"_s,
     [](auto &, StemEditor &editor, TrackFormats &formats, auto &, auto &, auto &) {
         // Row 2 is the first row of Ox. The click reads it into the panel, and 10 objects fit one
         // row, so the update must drop both continuation rows.
         editor.lbstem_CellClick(2, StemTableModel::t_desc);
         formats.setOqty(u"10"_s);
         editor.updlist();
     }},
    {"DeleteFromAContinuationRow", u"Delete Ox"_s,
     [](auto &, StemEditor &editor, auto &, auto &, auto &, auto &) {
         // Row 4 is Ox's second continuation row; the delete must remove all three of Ox's rows as
         // one step.
         editor.selectRow(4);
         editor.deletecurrentstem();
     }},
    {"PortClickMovesAndRenumbers", u"Move Mx to O/P#2 (I/P)"_s,
     [](auto &, StemEditor &editor, auto &, auto &, auto &, auto &) {
         editor.lbstem_CellClick(1, StemTableModel::t_port);
     }},
    {"LinkTo", u"Link Dx to Stem 9"_s,
     [](auto &, StemEditor &editor, auto &, StemSlotChooser &chooser, auto &, auto &) {
         // The link cell opens the chooser; picking the "Stem 9" entry and then kset applies the
         // link.
         editor.lbstem_CellClick(0, StemTableModel::t_vk1);
         chooser.choose(int(chooser.entries().indexOf(u"Stem 9"_s)));
         chooser.kset();
     }},
    {"Unlink", u"Unlink Mx"_s,
     [](auto &, StemEditor &editor, auto &, StemSlotChooser &chooser, auto &, auto &) {
         editor.lbstem_CellClick(1, StemTableModel::t_vk2);
         chooser.choose(1);
         chooser.kset();
     }},
    {"SafeMarkOfAContinuationRow", u"Safe Mark of Ox2"_s,
     [](auto &, StemEditor &editor, auto &, auto &, auto &, auto &) {
         editor.lbstem_CellClick(4, StemTableModel::t_ssafe);
     }},
    {"PrintMasterMark", u"Print Master Mark of Dx"_s,
     [](auto &, StemEditor &editor, auto &, auto &, auto &, auto &) {
         editor.lbstem_CellClick(0, StemTableModel::t_pmast);
     }},
    {"ClearAll", u"Clear All"_s,
     [](auto &, StemEditor &editor, auto &, auto &, auto &, auto &) { editor.kclear(); }},
    {"ClearSelected", u"Clear Mx"_s,
     [](auto &, StemEditor &editor, auto &, auto &, auto &, auto &) {
         editor.selectRow(1);
         editor.clearSelected();
     }},
    {"Load", u"Load other.zrt"_s,
     [](auto &, auto &, auto &, auto &, LayoutFiles &files, const QString &folder) {
         // Writes other.zrt into the fixture folder and loads it through loadFile, so no dialog is
         // involved. The caption is built from the file name.
         const QString path = QDir(folder).filePath(u"other.zrt"_s);
         QFile file(path);
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         file.write("[Stem]\nOther\tOt\tStem 1\tStem 1\t1\tL,R\tStereo\t2\t1\t\t\tO/P#2 (I/P)\t\n"
                    "[O/P2]\ntrue\n");
         file.close();
         files.loadFile(path);
     }},
};

TEST_P(UndoRedo, TheActionIsOneStepUndoneAndRedoneWhole)
{
    const UserAction &action = GetParam();
    const QStringList before = layoutText(layout);
    // The whole Contents value is kept as well as the text, so undo must restore more than the
    // rendered rows.
    const StemLayout::Contents beforeContents = layout.contents();

    action.act(*this, editor, formats, chooser, files, folder.path());
    const QStringList after = layoutText(layout);
    ASSERT_NE(after, before);
    EXPECT_EQ(history.undoText(), action.caption);

    history.undo();
    EXPECT_EQ(layoutText(layout), before);
    // Checks the layout's full contents, not only what layoutText renders.
    EXPECT_TRUE(layout.contents() == beforeContents);
    EXPECT_EQ(history.redoText(), action.caption);
    // The step before it is still there to undo: the action was exactly one step.
    EXPECT_EQ(history.undoText(), u"Add Ox"_s);

    history.redo();
    EXPECT_EQ(layoutText(layout), after);
    EXPECT_FALSE(history.canRedo());
}

// A transfer reads the table at every step; nothing the user does may change it then.
TEST_P(UndoRedo, NoActionChangesTheTableWhileEditsAreHeld)
{
    const UserAction &action = GetParam();
    const QStringList before = layoutText(layout);
    QSignalSpy held(&history, &LayoutHistory::editsHeldChanged);
    // While edits are held, nothing can be undone, the action has no effect and undo is ignored,
    // so both the table and the undo text stay as they were.
    history.holdEdits(true);
    EXPECT_FALSE(history.canUndo());
    action.act(*this, editor, formats, chooser, files, folder.path());
    history.undo();
    EXPECT_EQ(layoutText(layout), before);
    EXPECT_EQ(history.undoText(), u"Add Ox"_s);

    // The units' replies are no edit of the user's: they still reach the table.
    history.record([this] {
        table.setCell(0, StemTableModel::t_name, u"Rx"_s);
        return u"Read from Units"_s;
    });
    EXPECT_EQ(table.cell(0, StemTableModel::t_name), u"Rx"_s);

    history.holdEdits(false);
    // One editsHeldChanged for turning the hold on and one for turning it off.
    EXPECT_EQ(held.size(), 2);
    EXPECT_TRUE(history.canUndo());
}

// Each instance is named from the action's name, for example
// UserActions/UndoRedo.TheActionIsOneStepUndoneAndRedoneWhole/Add.
INSTANTIATE_TEST_SUITE_P(UserActions, UndoRedo, ::testing::ValuesIn(userActions),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(HistoryFixture, WhatChangesNothingIsNoStep)
{
    // The port click lands on row 3, an Ox continuation row, and is refused. The name click only
    // selects, and the link click is aborted in the chooser, so the only traces are two messages.
    editor.updlist();                                   // nothing selected: a message, no change
    editor.lbstem_CellClick(3, StemTableModel::t_port); // "Must be start of stem"
    editor.lbstem_CellClick(0, StemTableModel::t_name);
    editor.lbstem_CellClick(0, StemTableModel::t_vk1);
    chooser.kabort();
    EXPECT_EQ(dialogs.messages,
              (QStringList{u"Select Stem to update"_s, u"Must be start of stem"_s}));
    EXPECT_EQ(history.undoText(), u"Add Ox"_s);
}

TEST_F(HistoryFixture, ACaptionMadeOfAFilesNameIsCutToFitTheMenu)
{
    // A 200-character name makes "Load " plus the name too long. The caption keeps
    // maxCaptionLength - 1 characters and adds an ellipsis, for maxCaptionLength in all.
    const QString name = QString(200, u'n') + u".zrt"_s;
    const QString path = pathOf(name);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Stem]\nOther\tOt\tStem 1\tStem 1\t1\tL,R\tStereo\t2\t1\t\t\tO/P#1\t\n");
    file.close();
    ASSERT_TRUE(files.loadFile(path));
    EXPECT_EQ(history.undoText(),
              (u"Load "_s + name).left(LayoutHistory::maxCaptionLength - 1) + u'…');
}

TEST_F(HistoryFixture, AFailedChangeIsStillAStepThatUndoes)
{
    const QStringList before = layoutText(layout);
    // The cell changes first, then cell(99, 0) on a five-row table throws std::out_of_range, which
    // leaves record. A step still exists, and undoing it restores the half-done change.
    EXPECT_THROW(history.record([this]() -> QString {
        table.setCell(0, StemTableModel::t_name, u"half done"_s);
        table.cell(99, 0);
        return u"Never"_s;
    }),
                 std::out_of_range);
    ASSERT_TRUE(history.canUndo());
    history.undo();
    EXPECT_EQ(layoutText(layout), before);
}

TEST_F(HistoryFixture, AStepOverManyEventsIsOneStepAndEditsWithinItBelongToIt)
{
    const QStringList before = layoutText(layout);
    // Every edit between beginStep and endStep, including the editor's kadd, joins one step
    // captioned by endStep.
    history.beginStep();
    table.removeAllRows();
    editor.setStemText(u"Rx, Read"_s);
    formats.Formatkey(1);
    editor.kadd();  // made while the step is open: part of it
    history.undo(); // refused while the step is open
    // One row, the Rx just added after removeAllRows, shows that the undo inside the open step did
    // nothing.
    EXPECT_EQ(table.rowCount(), 1);
    history.endStep(u"Read from Units"_s);

    EXPECT_EQ(history.undoText(), u"Read from Units"_s);
    history.undo();
    EXPECT_EQ(layoutText(layout), before);
}

TEST_F(EditorFixture, TheModifiedMarkFollowsSavesLoadsUndoAndRedo)
{
    QTemporaryDir documents;
    LayoutFiles files{layout, config, dialogs, documents.path()};
    LayoutHistory &history = layout.history();
    // Each signal carries the new mark, so the spy records the sequence of changes.
    QSignalSpy marks(&history, &LayoutHistory::modifiedChanged);
    const QString path = QDir(folder.path()).filePath(u"mix.zrt"_s);
    EXPECT_FALSE(history.modified());

    addStem(u"Dx, Dialogue"_s, 2);
    EXPECT_TRUE(history.modified());
    dialogs.fileAnswers.append(path);
    ASSERT_TRUE(files.ksave());
    EXPECT_FALSE(history.modified());
    // The save point lies after Dx was added, so undoing that add leaves the saved state and sets
    // the mark.
    history.undo();
    EXPECT_TRUE(history.modified());
    history.redo();
    EXPECT_FALSE(history.modified());

    addStem(u"Mx, Music"_s, 1);
    EXPECT_TRUE(history.modified());
    // Loading the saved file replaces both rows with its one row and matches the file, so the mark
    // clears.
    ASSERT_TRUE(files.loadFile(path));
    EXPECT_FALSE(history.modified());
    EXPECT_EQ(table.rowCount(), 1);
    history.undo();
    EXPECT_TRUE(history.modified());
    EXPECT_EQ(table.rowCount(), 2);
    history.redo();
    EXPECT_FALSE(history.modified());

    // A save that fails leaves the mark.
    addStem(u"Fx, Effects"_s, 1);
    // The folder does not exist, so ksave returns false. No modifiedChanged is emitted, and the
    // mark stays set.
    dialogs.fileAnswers.append(QDir(folder.path()).filePath(u"no folder/mix.zrt"_s));
    EXPECT_FALSE(files.ksave());
    EXPECT_TRUE(history.modified());

    QList<bool> seen;
    for (const QList<QVariant> &mark : marks)
        seen.append(mark.at(0).toBool());
    // Trace: add true, save false, undo true, redo false, add Mx true, load false, undo true, redo
    // false, add Fx true. The failed save adds nothing.
    EXPECT_EQ(seen, (QList<bool>{true, false, true, false, true, false, true, false, true}));
}

TEST_F(EditorFixture, AFileWithoutTwoProtoolsLoadedWhileItIsOnLeavesTheTableModified)
{
    QTemporaryDir documents;
    LayoutFiles files{layout, config, dialogs, documents.path()};
    LayoutHistory &history = layout.history();
    const QString path = QDir(folder.path()).filePath(u"one port.zrt"_s);
    addStem(u"Dx, Dialogue"_s, 2);
    dialogs.fileAnswers.append(path);
    // The file is saved with Two Protools off.
    ASSERT_TRUE(files.ksave());

    // Loading cannot turn the flag off, so the layout still differs from the file and stays
    // modified. Undo goes back to the flag-on state after the save, which was also modified, and
    // redo returns to the loaded state.
    layout.setCbop2(true);
    ASSERT_TRUE(files.loadFile(path));
    EXPECT_TRUE(layout.cbop2());
    EXPECT_TRUE(history.modified());
    history.undo();
    EXPECT_TRUE(history.modified());
    history.redo();
    EXPECT_TRUE(history.modified());

    // With the flag off beforehand, the loaded layout matches the file and the mark clears.
    layout.setCbop2(false);
    ASSERT_TRUE(files.loadFile(path));
    EXPECT_FALSE(history.modified());
}

} // namespace
