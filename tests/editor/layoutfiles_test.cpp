/*
 * Checks that LayoutFiles loads and saves stem layouts as .zrt text files, with the fixture's
 * dialogs answering from a queue of paths. Each test writes a file into the fixture's temporary
 * folder, or saves one there. It then drives kload or ksave and checks the table cells, the Two
 * Protools flag (cbop2), the messages shown and the path kept in config. As these tests show, the
 * file holds tab-separated rows under a [Stem] header, followed by an [O/P2] header and a
 * true/false line.
 */
#include "editor/layoutfiles.h"
#include "tests/editor/editorfixture.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

// One stem row as a file holds it: 12 tabs, so 13 fields with the last one empty. It is the row
// that adding "Dx, Dialogue Stem" with format 2 produces in the editor tests.
const QString exampleLine =
    u"Dialogue Stem\tDx\tStem 1\tStem 1\t2\tL,C,R,Ls,Rs,LFE\t5.1\t6\t1\t\t\tO/P#1\t"_s;

// LayoutFiles is built over the fixture's layout, config and dialogs, with a separate temporary
// folder passed as the documents path.
class LayoutFilesTest : public EditorFixture
{
protected:
    // Resolves a name inside the fixture's folder, not the documents folder, so test files and
    // dialog answers share one place.
    QString pathOf(const QString &name) const { return QDir(folder.path()).filePath(name); }

    // A failed ASSERT here only returns from this helper, so the calling test carries on with no
    // file written.
    void writeFile(const QString &name, const QByteArray &content) const
    {
        QFile file(pathOf(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // Returns an empty array when the file cannot be opened, so byte comparisons fail instead of
    // reading anything.
    QByteArray readFile(const QString &name) const
    {
        QFile file(pathOf(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The answer must be queued before kload, because kload asks the dialog for its path; with
    // nothing queued the dialog counts as cancelled.
    void load(const QString &name)
    {
        dialogs.fileAnswers.append(pathOf(name));
        files.kload();
    }

    void save(const QString &name)
    {
        dialogs.fileAnswers.append(pathOf(name));
        files.ksave();
    }

    // Declared before files so that it is constructed first; members are built in declaration
    // order and files reads documents.path().
    QTemporaryDir documents;
    LayoutFiles files{layout, config, dialogs, documents.path()};
};

TEST_F(LayoutFilesTest, TheExampleLineLoadsIntoItsCellsAndSavesBackTheSame)
{
    writeFile(u"example.zrt"_s, "[Stem]\n" + exampleLine.toUtf8() + "\n[O/P2]\nfalse\n");
    // The spy counts loaded signals; its first argument is the file name without its folder.
    QSignalSpy loaded(&files, &LayoutFiles::loaded);
    load(u"example.zrt"_s);

    ASSERT_EQ(table.rowCount(), 1);
    EXPECT_EQ(table.cell(0, StemTableModel::t_desc), u"Dialogue Stem"_s);
    EXPECT_EQ(table.cell(0, StemTableModel::t_index), u"2"_s);
    EXPECT_EQ(table.cell(0, StemTableModel::t_len), u"6"_s);
    EXPECT_EQ(table.cell(0, StemTableModel::t_start), u"1"_s);
    EXPECT_EQ(table.cell(0, StemTableModel::t_ssafe), QString());
    EXPECT_EQ(table.cell(0, StemTableModel::t_port), u"O/P#1"_s);
    ASSERT_EQ(loaded.count(), 1);
    EXPECT_EQ(loaded.at(0).at(0).toString(), u"example.zrt"_s);

    save(u"again.zrt"_s);
    // The save must reproduce the loaded file byte for byte, including the [O/P2] section with
    // false.
    EXPECT_EQ(readFile(u"again.zrt"_s), readFile(u"example.zrt"_s));
}

TEST_F(LayoutFilesTest, EverySavedCellLoadsBack)
{
    addStem(u"Dx, [M&E] Dialogue"_s, 2);
    addObjects(u"Ob, Objects"_s, u"O"_s, 40);
    // Rows here are Dx at 0 and the 40-object stem at 1 to 3, so these clicks mark two
    // continuation rows. Clicking row 0's port moves Dx to the second port, which turns Two
    // Protools on.
    editor.lbstem_CellClick(2, StemTableModel::t_ssafe);
    editor.lbstem_CellClick(3, StemTableModel::t_pmast);
    editor.lbstem_CellClick(0, StemTableModel::t_port);
    // An emptied cell checks that a blank field survives the round trip.
    table.setCell(1, StemTableModel::t_vk2, QString());
    QStringList before;
    for (int row = 0; row < table.rowCount(); ++row)
        before.append(table.getrow(row));
    save(u"round.zrt"_s);

    editor.kclear();
    // kclear turns Two Protools off, so the true seen after loading can only come from the file.
    ASSERT_FALSE(layout.cbop2());
    load(u"round.zrt"_s);
    QStringList after;
    for (int row = 0; row < table.rowCount(); ++row)
        after.append(table.getrow(row));
    EXPECT_EQ(after, before);
    EXPECT_TRUE(layout.cbop2());
    EXPECT_FALSE(table.cellBold(2, StemTableModel::t_ssafe)) << "bold is not saved";
}

TEST_F(LayoutFilesTest, AnEmptyTableIsThreeLines)
{
    save(u"empty.zrt"_s);
    EXPECT_EQ(readFile(u"empty.zrt"_s), "[Stem]\n[O/P2]\nfalse\n");
}

TEST_F(LayoutFilesTest, SectionsDecideWhatALineIs)
{
    // Lines before any header load as rows, and lines under an unknown header are skipped. Header
    // names match without regard to case, CRLF endings and blank lines are dropped, and a
    // one-field line gets an empty name.
    writeFile(u"sections.zrt"_s, "Before\tB\r\n"
                                 "\r\n"
                                 "[other]\r\n"
                                 "Ignored\tI\r\n"
                                 "[STEM]\r\n"
                                 "[M&E] Stem\tME\t\r\n"
                                 "Short\r\n"
                                 "[O/P2]\r\n"
                                 "TRUE\r\n");
    load(u"sections.zrt"_s);
    EXPECT_EQ(column(StemTableModel::t_desc),
              (QStringList{u"Before"_s, u"[M&E] Stem"_s, u"Short"_s}));
    EXPECT_EQ(column(StemTableModel::t_name), (QStringList{u"B"_s, u"ME"_s, QString()}));
    EXPECT_TRUE(layout.cbop2());
}

TEST_F(LayoutFilesTest, AHeaderWithTrailingBlanksIsStillAHeader)
{
    // As a spreadsheet saves the file: every line padded with tabs.
    writeFile(u"spreadsheet.zrt"_s, "[Stem]\t\t\r\n"
                                    "Dialogue\tDx\t\t\r\n"
                                    "[Notes] \t\r\n"
                                    "Skipped\tS\r\n"
                                    "[O/P2]\t\r\n"
                                    "true\t\r\n");
    load(u"spreadsheet.zrt"_s);
    EXPECT_EQ(column(StemTableModel::t_desc), QStringList{u"Dialogue"_s});
    EXPECT_TRUE(layout.cbop2());
}

TEST_F(LayoutFilesTest, EveryRowALoadMakesComesBackFromASave)
{
    // A bracketed first field with nothing else in the row's cells would be saved as a
    // padded header, so it is read as one; with more in its cells it is a stem row.
    writeFile(u"brackets.zrt"_s, "  [Notes]  \r\n"
                                 "Skipped\r\n"
                                 "[Stem]\r\n"
                                 "[M&E] Stem\tME\r\n"
                                 "\t[Name only]\r\n"
                                 "[Far\t\t\t\t\t\t\t\t\t\t\t\t\tbeyond the cells\r\n");
    load(u"brackets.zrt"_s);
    EXPECT_EQ(column(StemTableModel::t_desc), (QStringList{u"[M&E] Stem"_s, QString()}));
    EXPECT_EQ(column(StemTableModel::t_name), (QStringList{u"ME"_s, u"[Name only]"_s}));

    // Saves the loaded rows with Two Protools off and reads them into a fresh model; every row
    // must come back unchanged.
    const QStringList saved = LayoutFiles::layoutLines(table, false);
    StemTableModel reloaded;
    LayoutFiles::readLayout(saved.join(u'\n'), reloaded);
    ASSERT_EQ(reloaded.rowCount(), table.rowCount());
    for (int row = 0; row < table.rowCount(); ++row)
        EXPECT_EQ(reloaded.getrow(row), table.getrow(row));
}

TEST_F(LayoutFilesTest, TheOptionOnlyEverTurnsTwoProtoolsOn)
{
    writeFile(u"false.zrt"_s, "[Stem]\n[O/P2]\nfalse\n");
    writeFile(u"none.zrt"_s, "[Stem]\nA\tB\t\n");
    // With the flag already on, loading a file that says false, or one with no [O/P2] section,
    // leaves it on.
    layout.setCbop2(true);
    load(u"false.zrt"_s);
    EXPECT_TRUE(layout.cbop2());
    load(u"none.zrt"_s);
    EXPECT_TRUE(layout.cbop2());
    // The second load still replaced the rows with the file's single row; only the flag was kept.
    EXPECT_EQ(table.rowCount(), 1);
}

TEST_F(LayoutFilesTest, LoadLeavesTheTableWhenNoFileIsRead)
{
    addStem(u"Dx, Dialogue"_s, 2);
    // No queued answer: the dialog is cancelled and no message appears.
    files.kload();
    EXPECT_TRUE(dialogs.messages.isEmpty()) << "a cancelled dialog reads nothing";
    load(u"missing.zrt"_s);
    EXPECT_EQ(table.rowCount(), 1);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(
        dialogs.messages.at(0).startsWith(u"The layout could not be read from missing.zrt: "_s))
        << dialogs.messages.at(0).toStdString();

    // A folder carrying a layout file's name gives its own reason, and the table keeps its row.
    ASSERT_TRUE(QDir(folder.path()).mkdir(u"folder.zrt"_s));
    load(u"folder.zrt"_s);
    EXPECT_EQ(table.rowCount(), 1);
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages.at(1),
              u"The layout could not be read from folder.zrt: it is a folder"_s);
}

TEST_F(LayoutFilesTest, TheDialogsStartInDocumentsAndRememberThePath)
{
    // "mix" was typed without a suffix, and the file appears as mix.zrt; the full path is stored
    // under zrt_absolutepath.
    save(u"mix"_s);
    ASSERT_EQ(dialogs.saveRequests.size(), 1);
    const FileDialogRequest &saveRequest = dialogs.saveRequests.at(0);
    EXPECT_EQ(saveRequest.title, u"Select a file name "_s);
    EXPECT_EQ(saveRequest.suggestedName, u"VK-2_layout.zrt"_s);
    EXPECT_EQ(saveRequest.initialFolder, documents.path());
    EXPECT_EQ(saveRequest.filter, u"zrtxt (*.zrt)"_s);
    EXPECT_TRUE(QFile::exists(pathOf(u"mix.zrt"_s)));
    EXPECT_EQ(config.getstring(u"zrt_absolutepath"_s), pathOf(u"mix.zrt"_s));

    // A name with another ending is written under exactly that name.
    save(u"mix.ZRT.bak"_s);
    EXPECT_TRUE(QFile::exists(pathOf(u"mix.ZRT.bak"_s)));

    load(u"mix.zrt"_s);
    ASSERT_EQ(dialogs.openRequests.size(), 1);
    EXPECT_EQ(dialogs.openRequests.at(0).title, u"Select a Format file"_s);
    EXPECT_EQ(dialogs.openRequests.at(0).suggestedName, u"format.zrt"_s);
    EXPECT_EQ(config.getstring(u"zrt_absolutepath"_s), pathOf(u"mix.zrt"_s));
}

TEST_F(LayoutFilesTest, ACancelledDialogDoesNothing)
{
    addStem(u"Dx, Dialogue"_s, 2);
    // With no answers queued, both dialogs cancel, so the table keeps its row and no path is
    // stored.
    files.ksave();
    files.kload();
    EXPECT_EQ(table.rowCount(), 1);
    config.findconfig(u"zrt_absolutepath"_s);
    EXPECT_FALSE(config.cfound());
}

TEST_F(LayoutFilesTest, AFailedSaveSaysSoAndKeepsTheEarlierFile)
{
    addStem(u"Dx, Dialogue"_s, 2);
    save(u"kept.zrt"_s);
    const QByteArray earlier = readFile(u"kept.zrt"_s);

    // Nothing can be written into a folder that is really a file.
    writeFile(u"blocker"_s, "x");
    addStem(u"Mx, Music"_s, 1);
    save(u"blocker/layout.zrt"_s);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages.at(0).contains(u"layout.zrt"_s));
    EXPECT_EQ(readFile(u"kept.zrt"_s), earlier);
}

} // namespace
