/*
 * Tests LayoutDocument, which guards quitting, loading, clearing and opening against unsaved
 * changes, keeps the recent-file list and exports a sheet. DocumentFixture adds a LayoutFiles and
 * a LayoutDocument over a documents folder to the editor fixture, with a German locale. The
 * scripted dialogs hold queued answers and record each question, file request and message for the
 * tests to read back. A stem added through the editor makes the document modified; a save or a
 * load clears that and updates the recent list.
 */
#include "editor/layoutdocument.h"
#include "editor/layoutfiles.h"
#include "settings/configstore.h"
#include "tests/editor/editorfixture.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <array>

using namespace Qt::StringLiterals;

namespace {

class DocumentFixture : public EditorFixture
{
protected:
    // Paths are built under the editor fixture's folder, the same one the settings store uses.
    QString pathOf(const QString &name) const { return QDir(folder.path()).filePath(name); }

    void writeLayout(const QString &name) const
    {
        QFile file(pathOf(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A one-row layout whose stem name is Ot, so a load shows as the name cell changing from
        // Dx.
        file.write("[Stem]\nOther\tOt\tStem 1\tStem 1\t1\tL,R\tStereo\t2\t1\t\t\tO/P#1\t\n");
    }

    QByteArray readFile(const QString &name) const
    {
        QFile file(pathOf(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir documents;
    // files must be built before document, which takes it, and members are built in declaration
    // order.
    LayoutFiles files{layout, config, dialogs, documents.path()};
    // A user whose spreadsheet separates lists with semicolons.
    LayoutDocument document{layout,
                            files,
                            editor,
                            config,
                            dialogs,
                            documents.path(),
                            QLocale(QLocale::German, QLocale::Germany)};
};

enum class GuardedAction { Quit, Load, All };
enum class Answer { Save, SaveCancelled, SaveFails, Discard, Cancel };

struct GuardCase
{
    GuardedAction action;
    Answer answer;
};

// Parameterized over each action paired with each answer to the Save, Discard or Cancel question.
class GuardedActions : public DocumentFixture, public ::testing::WithParamInterface<GuardCase>
{
protected:
    // Runs the action; true when it went on.
    bool run(GuardedAction action)
    {
        switch (action) {
        case GuardedAction::Quit:
            return document.mayQuit();
        case GuardedAction::Load: {
            const qsizetype asked = dialogs.openRequests.size();
            document.load();
            return dialogs.openRequests.size() > asked;
        }
        case GuardedAction::All:
            document.clearAll();
            return table.rowCount() == 0;
        }
        return false;
    }
};

QString doing(GuardedAction action)
{
    switch (action) {
    case GuardedAction::Quit:
        return u"quitting"_s;
    case GuardedAction::Load:
        return u"loading another layout"_s;
    case GuardedAction::All:
        return u"clearing the table"_s;
    }
    return {};
}

TEST_P(GuardedActions, UnsavedChangesAreSavedDiscardedOrKept)
{
    const auto [action, answer] = GetParam();
    addStem(u"Dx, Dialogue"_s, 2);
    // Save picks Action and names a file, and SaveCancelled picks Action with no file answer
    // queued. SaveFails names a path in a folder that does not exist, and Discard picks Alternate.
    switch (answer) {
    case Answer::Save:
        dialogs.cautionAnswers = {CautionAnswer::Action};
        dialogs.fileAnswers = {pathOf(u"kept.zrt"_s)};
        break;
    case Answer::SaveCancelled:
        dialogs.cautionAnswers = {CautionAnswer::Action};
        break;
    case Answer::SaveFails:
        dialogs.cautionAnswers = {CautionAnswer::Action};
        dialogs.fileAnswers = {pathOf(u"missing folder/kept.zrt"_s)};
        break;
    case Answer::Discard:
        dialogs.cautionAnswers = {CautionAnswer::Alternate};
        break;
    case Answer::Cancel:
        dialogs.cautionAnswers = {CautionAnswer::Cancel};
        break;
    }

    const bool wentOn = run(action);

    // Each action asks exactly one question, naming Untitled because the table was never saved.
    ASSERT_EQ(dialogs.cautionRequests.size(), 1);
    const CautionRequest &question = dialogs.cautionRequests.at(0);
    EXPECT_EQ(question.message, u"Save changes to Untitled before %1?"_s.arg(doing(action)));
    EXPECT_EQ(question.actionCaption, u"Save"_s);
    EXPECT_EQ(question.alternateCaption, u"Discard"_s);
    EXPECT_EQ(question.cancelCaption, u"Cancel"_s);
    // Only saving or discarding lets the action go on. A cancelled or failed save keeps the row.
    EXPECT_EQ(wentOn, answer == Answer::Save || answer == Answer::Discard);
    if (answer == Answer::Save) {
        EXPECT_TRUE(readFile(u"kept.zrt"_s).contains("\tDx\t"));
        EXPECT_EQ(document.displayName(), u"kept.zrt"_s);
    }
    if (!wentOn) {
        EXPECT_EQ(table.rowCount(), 1);
    }
    // A failed save reports one message, and no other answer shows any.
    EXPECT_EQ(dialogs.messages.size(), answer == Answer::SaveFails ? 1 : 0);
}

// 3 actions × 5 answers give 15 cases.
std::vector<GuardCase> allGuardCases()
{
    std::vector<GuardCase> cases;
    for (GuardedAction action : {GuardedAction::Quit, GuardedAction::Load, GuardedAction::All})
        for (Answer answer : {Answer::Save, Answer::SaveCancelled, Answer::SaveFails,
                              Answer::Discard, Answer::Cancel})
            cases.push_back({action, answer});
    return cases;
}

// Names such as QuitSaveFails index the arrays by the enum values, so the arrays must list the
// names in the enumerators' order. at throws for any other value.
std::string guardCaseName(const ::testing::TestParamInfo<GuardCase> &info)
{
    static constexpr std::array actions{"Quit", "Load", "All"};
    static constexpr std::array answers{"Save", "SaveCancelled", "SaveFails", "Discard", "Cancel"};
    return std::string(actions.at(std::size_t(info.param.action))) +
           answers.at(std::size_t(info.param.answer));
}

INSTANTIATE_TEST_SUITE_P(EachActionAndAnswer, GuardedActions, ::testing::ValuesIn(allGuardCases()),
                         guardCaseName);

// An unchanged document quits without asking, including right after a save.
TEST_F(DocumentFixture, NothingIsAskedWithoutUnsavedChanges)
{
    EXPECT_TRUE(document.mayQuit());
    addStem(u"Dx, Dialogue"_s, 2);
    dialogs.fileAnswers = {pathOf(u"mix.zrt"_s)};
    ASSERT_TRUE(document.save());
    EXPECT_TRUE(document.mayQuit());
    table.removeRowAt(0);
    addStem(u"Mx, Music"_s, 2);
    // Changed, the table differs from mix.zrt: the name in the question is the file's.
    EXPECT_FALSE(document.mayQuit());
    ASSERT_EQ(dialogs.cautionRequests.size(), 1);
    EXPECT_EQ(dialogs.cautionRequests.at(0).message, u"Save changes to mix.zrt before quitting?"_s);
}

TEST_F(DocumentFixture, WhileEditsAreHeldOpeningLoadingAndClearingSaySoAndAskNothing)
{
    addStem(u"Dx, Dialogue"_s, 2);
    writeLayout(u"other.zrt"_s);
    // Holding edits makes each of the three calls report the refusal instead of asking a question
    // or opening a dialog.
    layout.history().holdEdits(true);
    document.openFile(pathOf(u"other.zrt"_s));
    document.load();
    document.clearAll();
    const QString refusal =
        u"The stem table cannot change while a layout is written to or read from the units."_s;
    EXPECT_EQ(dialogs.messages, (QStringList{refusal, refusal, refusal}));
    EXPECT_TRUE(dialogs.cautionRequests.isEmpty());
    EXPECT_TRUE(dialogs.openRequests.isEmpty());
    ASSERT_EQ(table.rowCount(), 1);
    EXPECT_EQ(table.cell(0, StemTableModel::t_name), u"Dx"_s);
}

// A save of an emptied table would put nothing over a good file.
TEST_F(DocumentFixture, AnEmptiedTableIsNeverOfferedForSaving)
{
    addStem(u"Dx, Dialogue"_s, 2);
    dialogs.fileAnswers = {pathOf(u"mix.zrt"_s)};
    ASSERT_TRUE(document.save());
    const QByteArray saved = readFile(u"mix.zrt"_s);
    document.clearAll();
    ASSERT_EQ(table.rowCount(), 0);
    ASSERT_TRUE(document.modified());
    // An empty file answer leaves the open dialog without a choice.
    dialogs.fileAnswers = {QString()};
    document.load();
    // The load goes straight to the file dialog. The empty table is modified yet raises no save
    // question, and the saved file keeps its bytes.
    EXPECT_EQ(dialogs.openRequests.size(), 1);
    EXPECT_TRUE(document.mayQuit());
    EXPECT_TRUE(dialogs.cautionRequests.isEmpty());
    EXPECT_EQ(readFile(u"mix.zrt"_s), saved);
}

// A logout asks, then closes the windows, which would ask again.
TEST_F(DocumentFixture, ChangesDiscardedForAQuitAreNotAskedForAgainUntilTheTableChanges)
{
    addStem(u"Dx, Dialogue"_s, 2);
    dialogs.cautionAnswers = {CautionAnswer::Alternate};
    EXPECT_TRUE(document.mayQuit());
    // The second call does not ask again while the table stays as it is, though the document is
    // still modified.
    EXPECT_TRUE(document.mayQuit());
    EXPECT_EQ(dialogs.cautionRequests.size(), 1);
    EXPECT_TRUE(document.modified());

    // The logout did not happen and the work went on: a quit asks again.
    addStem(u"Mx, Music"_s, 1);
    // No answer is queued for this second question, and the quit does not go on.
    EXPECT_FALSE(document.mayQuit());
    EXPECT_EQ(dialogs.cautionRequests.size(), 2);
}

TEST_F(DocumentFixture, AFileOpenedFromOutsideLoadsAsLoadDoesAfterAsking)
{
    writeLayout(u"given.zrt"_s);
    addStem(u"Dx, Dialogue"_s, 2);
    dialogs.cautionAnswers = {CautionAnswer::Cancel};
    document.openFile(pathOf(u"given.zrt"_s));
    // Cancel keeps the table and loads nothing.
    EXPECT_EQ(table.cell(0, StemTableModel::t_name), u"Dx"_s);
    EXPECT_EQ(dialogs.cautionRequests.at(0).message,
              u"Save changes to Untitled before opening given.zrt?"_s);

    QSignalSpy loaded(&files, &LayoutFiles::loaded);
    dialogs.cautionAnswers = {CautionAnswer::Alternate};
    document.openFile(pathOf(u"given.zrt"_s));
    ASSERT_EQ(table.rowCount(), 1);
    EXPECT_EQ(table.cell(0, StemTableModel::t_name), u"Ot"_s);
    EXPECT_EQ(loaded.count(), 1);
    // A load through openFile records the file's path in the settings and leaves the document
    // unmodified.
    EXPECT_EQ(config.getstring(u"zrt_absolutepath"_s), pathOf(u"given.zrt"_s));
    EXPECT_FALSE(document.modified());

    // A file that is not there is named, and the table stays.
    document.openFile(pathOf(u"gone.zrt"_s));
    // The document was unmodified after the load, so no question comes before the message.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages.at(0).contains(u"gone.zrt"_s));
    EXPECT_EQ(table.rowCount(), 1);
}

TEST_F(DocumentFixture, RecentFilesKeepTheLastEightNewestFirstInTheSettings)
{
    QSignalSpy changed(&document, &LayoutDocument::recentFilesChanged);
    QStringList expected;
    for (int number = 1; number <= 10; ++number) {
        const QString name = u"layout%1.zrt"_s.arg(number);
        dialogs.fileAnswers = {pathOf(name)};
        ASSERT_TRUE(document.save());
        // Each save puts its path at the top of the list, so expected is built newest first.
        expected.prepend(pathOf(name));
    }
    // The list keeps only the recentLimit newest paths, and recentFilesChanged fired once per
    // save.
    expected.resize(LayoutDocument::recentLimit);
    EXPECT_EQ(document.recentFiles(), expected);
    EXPECT_EQ(changed.count(), 10);

    // Used again, a file moves to the top instead of being listed twice.
    ASSERT_TRUE(files.loadFile(pathOf(u"layout5.zrt"_s)));
    expected.removeAll(pathOf(u"layout5.zrt"_s));
    expected.prepend(pathOf(u"layout5.zrt"_s));
    EXPECT_EQ(document.recentFiles(), expected);

    // A new store over the same folder reads the list back, newest under recentlayout1, so the
    // list was written to the settings.
    ConfigStore reopened(folder.path());
    reopened.initconfig(u"vk-2"_s);
    EXPECT_EQ(reopened.getstring(u"recentlayout1"_s), pathOf(u"layout5.zrt"_s));
    EXPECT_EQ(reopened.getstring(u"recentlayout8"_s), expected.at(7));
}

TEST_F(DocumentFixture, RecentFilesWhoseNamesDifferOnlyInLetterCaseAreTwoFiles)
{
    for (const QString &name : {u"Mix.zrt"_s, u"mix.zrt"_s}) {
        dialogs.fileAnswers = {pathOf(name)};
        ASSERT_TRUE(document.save());
    }
    // Paths are compared with their letter case, so both entries stay, the later save first.
    EXPECT_EQ(document.recentFiles(), (QStringList{pathOf(u"mix.zrt"_s), pathOf(u"Mix.zrt"_s)}));
}

TEST_F(DocumentFixture, ARecentFileThatHasGoneIsNamedAndLeavesTheList)
{
    writeLayout(u"stays.zrt"_s);
    writeLayout(u"goes.zrt"_s);
    ASSERT_TRUE(files.loadFile(pathOf(u"stays.zrt"_s)));
    ASSERT_TRUE(files.loadFile(pathOf(u"goes.zrt"_s)));
    ASSERT_TRUE(QFile::remove(pathOf(u"goes.zrt"_s)));

    // Opening a recent file that no longer exists names it in a message and drops it from the
    // list, leaving stays.zrt.
    document.openRecent(pathOf(u"goes.zrt"_s));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages.at(0).contains(u"goes.zrt"_s));
    EXPECT_EQ(document.recentFiles(), QStringList{pathOf(u"stays.zrt"_s)});

    addStem(u"Dx, Dialogue"_s, 2);
    dialogs.cautionAnswers = {CautionAnswer::Alternate};
    // An existing recent file opens the way openFile does: one question about the unsaved stem,
    // then the load.
    document.openRecent(pathOf(u"stays.zrt"_s));
    EXPECT_EQ(dialogs.cautionRequests.size(), 1);
    EXPECT_EQ(table.cell(0, StemTableModel::t_name), u"Ot"_s);
}

TEST_F(DocumentFixture, ExportWritesTheSheetForTheSpreadsheetOfTheUsersLocale)
{
    writeLayout(u"mix.zrt"_s);
    ASSERT_TRUE(files.loadFile(pathOf(u"mix.zrt"_s)));
    dialogs.fileAnswers = {pathOf(u"sheet"_s)};
    // The save dialog suggests the loaded file's name with .csv, and the answer given without an
    // extension is written as sheet.csv.
    ASSERT_TRUE(document.exportCsv());
    ASSERT_EQ(dialogs.saveRequests.size(), 1);
    EXPECT_EQ(dialogs.saveRequests.at(0).suggestedName, u"mix.csv"_s);
    // A German spreadsheet takes the comma for decimals and the semicolon between cells.
    EXPECT_EQ(
        readFile(u"sheet.csv"_s),
        QByteArray("\xEF\xBB\xBFPort;Track;Stem;Track Name;Format;Safe;Print Master;VK #1;VK #2\r\n"
                   "O/P#1;1;Ot;L;Stereo;;;Stem 1;Stem 1\r\n"
                   "O/P#1;2;Ot;R;Stereo;;;Stem 1;Stem 1\r\n"));
}

} // namespace
