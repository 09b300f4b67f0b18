/*
 * Tests how the main window handles a document by driving a real MainWindow with QTest clicks and
 * keys, checked with GoogleTest: the modified mark in the title, undo and redo by focus, the
 * question before unsaved changes are lost on close, quit, drop and file-open events, the
 * recent-files menu, and the track sheet preview and its PDF output. Each test builds a TestWorld,
 * starts the window from it and waits until the window is exposed. The world's dialogs answer the
 * window's questions from queued lists. A test fills fileAnswers and cautionAnswers before the
 * action that asks, then reads cautionRequests and messages afterwards. Layout files are written
 * as tab-separated [Stem] rows into world.documents and loaded through the window's own actions.
 * The printing test reads its PDF back with pdfinfo and pdftotext through runExternalTool.
 */
#include "app/mainwindow.h"
#include "editor/stempanel.h"
#include "editor/stemtablemodel.h"
#include "tests/support/externaltool.h"
#include "tests/support/testworld.h"
#include "widgets/zrcombobox.h"
#include "widgets/zrkey.h"
#include "widgets/zrlistbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileOpenEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QWindow>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The main window as the holder of a document: its title, the questions before
// changes are lost, undo and redo, the files it opens.
class DocumentWindowTest : public ::testing::Test
{
protected:
    // Focus, clicks and key events only reach a shown window, so every test waits here first;
    // EXPECT reports a failure but still lets the test body run.
    DocumentWindowTest() { EXPECT_TRUE(QTest::qWaitForWindowExposed(&window)); }

    // Every check on rows and cells goes through the workspace's model, not through the widgets.
    const StemTableModel &table() { return world.workspace().stemTable(); }
    QString title() { return window.windowHandle()->title(); }
    // findChild is dereferenced unchecked, so the name must be the object name of a QAction under
    // the window.
    QAction &action(const QString &name) { return *window.findChild<QAction *>(name); }
    QString pathOf(const QString &name) const
    {
        return QDir(world.documents.path()).filePath(name);
    }

    // selectAll before typing replaces whatever the name field still holds, so a second call does
    // not append to the first name; addStem("Dx, Dialogue") yields a row whose t_name cell reads
    // "Dx", as the later checks show.
    void addStem(const QString &text)
    {
        QLineEdit *field = window.panel().cbstemname().lineEdit();
        QTest::mouseClick(field, Qt::LeftButton);
        field->selectAll();
        QTest::keyClicks(field, text);
        // Name, then fmt(1), then kadd: this sequence adds one row and one undo step that the Undo
        // action then names "Add" plus the name.
        QWidget &stereo = window.panel().fmt(1);
        QTest::mouseClick(&stereo, Qt::LeftButton);
        QTest::mouseClick(&window.panel().kadd(), Qt::LeftButton);
    }

    // The row's second cell is rowName, which becomes the first row's t_name once loaded, e.g.
    // "Ot" for other.zrt; an ASSERT failure here stops only this helper.
    void writeLayout(const QString &name, const QByteArray &rowName) const
    {
        QFile file(pathOf(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // QFile closes and flushes when it is destroyed at the end of the helper, so the bytes are
        // on disk before any action reads the file.
        file.write("[Stem]\nStem\t" + rowName +
                   "\tStem 1\tStem 1\t1\tL,R\tStereo\t2\t1\t\t\tO/P#1\t\n");
    }

    // world is declared before window, so it is constructed first and start() can return a
    // reference into it.
    TestWorld world;
    MainWindow &window = world.start();
};

TEST_F(DocumentWindowTest, TheTitleCarriesTheModifiedMarkOnlyWhileTheTableDiffersFromItsFile)
{
    // Untouched, the title has no trailing asterisk and the window is not marked modified.
    EXPECT_EQ(title(), u"VAZero-Ruv/Ovi"_s);
    EXPECT_FALSE(window.isWindowModified());
    addStem(u"Dx, Dialogue"_s);
    EXPECT_EQ(title(), u"VAZero-Ruv/Ovi*"_s);

    // The queued path is what the save question returns, so ksave writes mix.zrt and the mark goes
    // away.
    world.dialogs.fileAnswers = {pathOf(u"mix.zrt"_s)};
    QTest::mouseClick(&window.ksave(), Qt::LeftButton);
    EXPECT_EQ(title(), u"VAZero-Ruv/Ovi"_s);

    writeLayout(u"other.zrt"_s, "Ot");
    world.dialogs.fileAnswers = {pathOf(u"other.zrt"_s)};
    QTest::mouseClick(&window.kload(), Qt::LeftButton);
    // Loading replaces the title with one that names the file.
    EXPECT_EQ(title(), u"ZUVudo  other.zrt"_s);
    // Focus on lbstem matters: with a text field focused, Ctrl+Z edits the field instead, as the
    // next test shows.
    window.lbstem().setFocus();
    QTest::keyClick(&window.lbstem(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(title(), u"ZUVudo  other.zrt*"_s);
    // The load was an undo step of its own: undoing it brings back the earlier Dx row, and the
    // mark returns because the table now differs from other.zrt.
    EXPECT_EQ(table().cell(0, StemTableModel::t_name), u"Dx"_s);
}

TEST_F(DocumentWindowTest, UndoAndRedoActOnTheTableUnlessATextFieldHasTheFocus)
{
    addStem(u"Dx, Dialogue"_s);
    addStem(u"Mx, Music"_s);
    window.lbstem().setFocus();
    // setFocus may take effect only after the window system answers, so the test polls before
    // sending keys.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.lbstem().hasFocus(); }));
    EXPECT_EQ(action(u"EditUndo"_s).text(), u"&Undo Add Mx"_s);
    EXPECT_FALSE(action(u"EditRedo"_s).isEnabled());

    // Undo steps back one add at a time: two rows become one, and the Undo and Redo texts shift by
    // one step.
    QTest::keyClick(&window.lbstem(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(table().rowCount(), 1);
    EXPECT_EQ(action(u"EditUndo"_s).text(), u"&Undo Add Dx"_s);
    EXPECT_EQ(action(u"EditRedo"_s).text(), u"&Redo Add Mx"_s);
    action(u"EditUndo"_s).trigger();
    EXPECT_EQ(table().rowCount(), 0);
    EXPECT_FALSE(action(u"EditUndo"_s).isEnabled());
    // Ctrl+Shift+Z and then the Redo action each restore one row, 0 to 1 to 2, with Mx back in
    // second place.
    QTest::keyClick(&window.lbstem(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    action(u"EditRedo"_s).trigger();
    EXPECT_EQ(table().rowCount(), 2);
    EXPECT_EQ(table().cell(1, StemTableModel::t_name), u"Mx"_s);

    // In the name field the keys and the menu edit the field's text, not the table.
    QLineEdit *field = window.panel().cbstemname().lineEdit();
    field->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }));
    // With the field focused, Undo carries no step name, because it belongs to the field.
    EXPECT_EQ(action(u"EditUndo"_s).text(), u"&Undo"_s);
    field->selectAll();
    QTest::keyClicks(field, u"Fx"_s);
    // Both Ctrl+Z and the menu's Undo act on the field's text; the table keeps its 2 rows and the
    // field no longer shows "Fx".
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    action(u"EditUndo"_s).trigger();
    EXPECT_EQ(table().rowCount(), 2);
    EXPECT_NE(field->text(), u"Fx"_s);
}

// Ctrl+Shift+Z everywhere, and the keys the platform itself gives Redo (Ctrl+Y on Windows),
// each bound once: a key bound twice is ambiguous and does nothing.
TEST_F(DocumentWindowTest, RedoAnswersThePlatformsKeysAndCtrlShiftZ)
{
    addStem(u"Dx, Dialogue"_s);
    window.lbstem().setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.lbstem().hasFocus(); }));
    // keyBindings gives the platform's own Redo keys; Ctrl+Shift+Z is appended, and the loop
    // undoes and redoes once per key, printing the key when it fails.
    QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Redo);
    keys.append(QKeySequence(u"Ctrl+Shift+Z"_s));
    for (const QKeySequence &key : keys) {
        QTest::keyClick(&window.lbstem(), Qt::Key_Z, Qt::ControlModifier);
        ASSERT_EQ(table().rowCount(), 0);
        QTest::keySequence(&window.lbstem(), key);
        EXPECT_EQ(table().rowCount(), 1) << qPrintable(key.toString());
    }
    const QList<QKeySequence> bound = action(u"EditRedo"_s).shortcuts();
    // The set is as large as the list only when no sequence appears twice among the action's
    // shortcuts.
    EXPECT_EQ(QSet<QKeySequence>(bound.cbegin(), bound.cend()).size(), bound.size());
}

TEST_F(DocumentWindowTest, TwoProtoolsIsAStepOfItsOwn)
{
    // Clicked, the box takes the focus from the name field: Undo is the table's again.
    QTest::mouseClick(&window.cbop2(), Qt::LeftButton);
    // A single click marks the window modified; undoing it clears the mark, so the mark follows
    // the saved state, not whether anything was ever changed.
    EXPECT_TRUE(window.isWindowModified());
    EXPECT_EQ(action(u"EditUndo"_s).text(), u"&Undo Two Protools On"_s);
    action(u"EditUndo"_s).trigger();
    EXPECT_FALSE(window.cbop2().isChecked());
    EXPECT_FALSE(window.isWindowModified());
}

TEST_F(DocumentWindowTest, TheCloseBoxAsksAndCancelKeepsTheProgramRunning)
{
    QSignalSpy quit(&world.application, &Application::quitRequested);
    addStem(u"Dx, Dialogue"_s);
    world.dialogs.cautionAnswers = {CautionAnswer::Cancel};
    // With Cancel, close() returns false and the window stays visible; quitRequested is not
    // emitted.
    EXPECT_FALSE(window.close());
    EXPECT_EQ(quit.count(), 0);
    EXPECT_TRUE(window.isVisible());
    ASSERT_EQ(world.dialogs.cautionRequests.size(), 1);
    // The question names the document as Untitled because it was never saved.
    EXPECT_EQ(world.dialogs.cautionRequests.at(0).message,
              u"Save changes to Untitled before quitting?"_s);

    world.dialogs.cautionAnswers = {CautionAnswer::Cancel};
    // FileQuit goes through the same question, so Cancel again keeps the program running.
    action(u"FileQuit"_s).trigger();
    EXPECT_EQ(quit.count(), 0);

    // Action saves first: the queued path answers the save question, kept.zrt is written, and quit
    // is requested exactly once.
    world.dialogs.cautionAnswers = {CautionAnswer::Action};
    world.dialogs.fileAnswers = {pathOf(u"kept.zrt"_s)};
    action(u"FileQuit"_s).trigger();
    EXPECT_EQ(quit.count(), 1);
    EXPECT_TRUE(QFile::exists(pathOf(u"kept.zrt"_s)));
}

TEST_F(DocumentWindowTest, AFileDroppedOnTheWindowLoadsAfterTheQuestion)
{
    writeLayout(u"dropped.zrt"_s, "Dr");
    addStem(u"Dx, Dialogue"_s);
    // Alternate gives up the unsaved row, so the drop loads without saving.
    world.dialogs.cautionAnswers = {CautionAnswer::Alternate};

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(pathOf(u"dropped.zrt"_s))});
    const QPoint centre = window.rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The drag must be accepted at enter for a real drop to follow; the test then sends the drop
    // itself.
    QApplication::sendEvent(&window, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);

    // Polling also passes if the load happens after the drop event has returned.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return table().cell(0, StemTableModel::t_name) == u"Dr"_s; }));
    // Exactly one question is asked, because the table had been changed.
    EXPECT_EQ(world.dialogs.cautionRequests.size(), 1);
    EXPECT_EQ(title(), u"ZUVudo  dropped.zrt"_s);

    // Text, and a file that is no layout file, are not taken.
    QMimeData text;
    text.setText(u"not a file"_s);
    QMimeData sound;
    sound.setUrls({QUrl::fromLocalFile(pathOf(u"take 1.wav"_s))});
    // Plain text and a .wav path are both refused at enter; the sound file need not exist, since
    // the refusal comes before any read.
    for (QMimeData *refusedData : {&text, &sound}) {
        QDragEnterEvent refused(centre, Qt::CopyAction, refusedData, Qt::LeftButton,
                                Qt::NoModifier);
        QApplication::sendEvent(&window, &refused);
        EXPECT_FALSE(refused.isAccepted());
    }
}

// What the Finder sends for a layout file opened there goes the way of a file named on
// the command line: the question about unsaved changes first.
TEST(FileOpenEvent, OpensTheFileAsTheCommandLineDoesAfterTheQuestion)
{
    // Each case sets whether the table is changed first, the queued answers and whether the file
    // exists, then gives the first row name, the number of questions and the message fragment it
    // expects.
    struct Case
    {
        const char *what;
        bool changedFirst;
        QList<CautionAnswer> answers;
        bool fileExists;
        QString expectedFirstName;
        int questions;
        // The part of the message it shows; empty when it shows none.
        QString message;
    };
    // An unchanged table loads Fd with no question; Cancel keeps Dx after one question; Alternate
    // loads Fd after one; a missing file asks nothing, leaves the table empty and shows one
    // message.
    const Case cases[] = {
        {"an unchanged layout is replaced at once", false, {}, true, u"Fd"_s, 0, {}},
        {"a changed layout kept by Cancel", true, {CautionAnswer::Cancel}, true, u"Dx"_s, 1, {}},
        {"a changed layout given up", true, {CautionAnswer::Alternate}, true, u"Fd"_s, 1, {}},
        {"a file that is gone is named in a message",
         false,
         {},
         false,
         QString(),
         0,
         u"There is no layout file"_s},
    };
    for (const Case &test : cases) {
        // A fresh world per case keeps dialogs, files and the table from carrying over between
        // cases.
        TestWorld world;
        MainWindow &window = world.start();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window)) << test.what;
        const QString path = QDir(world.documents.path()).filePath(u"from finder.zrt"_s);
        if (test.fileExists) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("[Stem]\nStem\tFd\tStem 1\tStem 1\t1\tL,R\tStereo\t2\t1\t\t\tO/P#1\t\n");
        }
        if (test.changedFirst) {
            QLineEdit *field = window.panel().cbstemname().lineEdit();
            QTest::mouseClick(field, Qt::LeftButton);
            QTest::keyClicks(field, u"Dx, Dialogue"_s);
            QTest::mouseClick(&window.panel().fmt(1), Qt::LeftButton);
            QTest::mouseClick(&window.panel().kadd(), Qt::LeftButton);
            ASSERT_TRUE(window.isWindowModified()) << test.what;
        }
        world.dialogs.cautionAnswers = test.answers;
        // The start may have said something of its own already.
        const qsizetype messagesBefore = world.dialogs.messages.size();

        QFileOpenEvent event(path);
        // The event goes to the application instance, not the window; sendEvent returning true
        // means it was handled there.
        EXPECT_TRUE(QCoreApplication::sendEvent(QCoreApplication::instance(), &event)) << test.what;
        // The short wait gives any work queued by the event time to run before the checks.
        QTest::qWait(50);

        const StemTableModel &table = world.workspace().stemTable();
        // An empty table yields an empty name instead of reading a cell that does not exist, which
        // is what the missing-file case expects.
        const QString firstName =
            table.rowCount() > 0 ? table.cell(0, StemTableModel::t_name) : QString();
        EXPECT_EQ(firstName, test.expectedFirstName) << test.what;
        EXPECT_EQ(world.dialogs.cautionRequests.size(), test.questions) << test.what;
        const QStringList shown = world.dialogs.messages.mid(messagesBefore);
        if (test.message.isEmpty()) {
            EXPECT_TRUE(shown.isEmpty()) << test.what;
        } else {
            ASSERT_EQ(shown.size(), 1) << test.what;
            EXPECT_TRUE(shown.constFirst().contains(test.message)) << test.what;
        }
    }
}

TEST_F(DocumentWindowTest, OpenRecentListsTheFilesUsedAndOpensThem)
{
    auto *recent = window.findChild<QMenu *>(u"FileOpenRecent"_s);
    ASSERT_NE(recent, nullptr);
    // With nothing opened yet, the menu is disabled.
    EXPECT_FALSE(recent->isEnabled());
    writeLayout(u"first.zrt"_s, "Fi");
    writeLayout(u"a&b.zrt"_s, "Ab");
    for (const QString &name : {u"first.zrt"_s, u"a&b.zrt"_s}) {
        world.dialogs.fileAnswers = {pathOf(name)};
        action(u"FileOpen"_s).trigger();
    }
    // Processing events lets the menu update from the two opens before it is read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(recent->isEnabled());
    ASSERT_EQ(recent->actions().size(), 2);
    // The file opened last comes first as &1, and its & is doubled so the name shows literally
    // instead of as a mnemonic.
    EXPECT_EQ(recent->actions().at(0)->text(),
              u"&1 "_s + QDir::toNativeSeparators(pathOf(u"a&&b.zrt"_s)));
    // The second entry is first.zrt, so triggering it loads the row Fi.
    recent->actions().at(1)->trigger();
    EXPECT_EQ(table().cell(0, StemTableModel::t_name), u"Fi"_s);
}

TEST_F(DocumentWindowTest, TheTrackSheetOpensInAPreview)
{
    addStem(u"Dx, Dialogue"_s);
    action(u"FilePrint"_s).trigger();
    QPrintPreviewDialog *preview = window.trackSheetPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    // The preview's printer is set to A4.
    EXPECT_EQ(preview->printer()->pageLayout().pageSize().id(), QPageSize::A4);
    preview->close();
    // The preview pointer clears only some time after close, so the test polls for it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.trackSheetPreview() == nullptr; }));
}

// Two ports of 128 tracks, each in eight stems of sixteen tracks T001, T002, …
QByteArray fullLayoutFile()
{
    // track runs 1 to 256 across both ports, so port1 holds T001 to T128 and port2 holds T129 to
    // T256.
    QByteArray text = "[Stem]\n";
    int track = 1;
    for (const QString &port : {StemTableModel::port1(), StemTableModel::port2()}) {
        for (int stem = 0; stem < 8; ++stem) {
            QStringList names;
            for (int number = track; number < track + 16; ++number)
                names.append(u"T"_s + QString::number(number).rightJustified(3, u'0'));
            // The name cell is "S" plus track/16+1: track 1 gives S1, 17 gives S2, and 129 gives
            // S9. The start cell, stem*16+1, restarts at 1 for each port: 1, 17, …, 113.
            const QStringList cells{u"Stem"_s,
                                    u"S"_s + QString::number(track / 16 + 1),
                                    QString(),
                                    QString(),
                                    u"5"_s,
                                    names.join(u','),
                                    u"T"_s,
                                    u"16"_s,
                                    QString::number(stem * 16 + 1),
                                    QString(),
                                    QString(),
                                    port};
            text += (cells.join(u'\t') + u"\t\n"_s).toUtf8();
            track += 16;
        }
    }
    // The trailing [O/P2] section is set to true; the printing test expects the sheet to read "Two
    // Protools: on".
    return text + "[O/P2]\ntrue\n";
}

// Printed to a file as the print dialog does it, on the preview's own printer.
TEST_F(DocumentWindowTest, ThePrintedSheetHasEveryTrackOnPagesWithTheHeadingRepeated)
{
    QFile file(pathOf(u"full.zrt"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(fullLayoutFile());
    file.close();
    world.dialogs.fileAnswers = {file.fileName()};
    action(u"FileOpen"_s).trigger();
    // Eight stems for each of two ports make 16 rows.
    ASSERT_EQ(table().rowCount(), 16);
    action(u"FilePrint"_s).trigger();
    QPrintPreviewDialog *preview = window.trackSheetPreview();
    ASSERT_NE(preview, nullptr);
    QPrinter &printer = *preview->printer();
    const QString path = pathOf(u"sheet.pdf"_s);
    // The preview's own printer is redirected to a PDF file, so no real printer is used.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // Messages are cleared so that only what printing reports is compared afterwards.
    world.dialogs.messages.clear();
    // The date is read before and after painting, so a day change during painting still matches
    // one of them.
    const QString dayBefore = QLocale().toString(QDate::currentDate(), QLocale::LongFormat);
    // Emitting paintRequested runs the same painting that the preview and the print dialog use.
    emit preview->paintRequested(&printer);
    const QString dayAfter = QLocale().toString(QDate::currentDate(), QLocale::LongFormat);
    preview->close();
    EXPECT_EQ(world.dialogs.messages, QStringList());

    // pdfinfo reports 595 x 842 pts for an A4 page.
    const QString info = runExternalTool(u"pdfinfo"_s, {path});
    EXPECT_TRUE(info.contains(QRegularExpression(u"Page size: +595 x 842 pts \\(A4\\)"_s)))
        << info.toStdString();
    // pdftotext separates pages with form feeds; a blank last piece after the final one is dropped
    // so that only real pages are counted.
    QStringList pages = runExternalTool(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s}).split(u'\f');
    if (!pages.isEmpty() && pages.constLast().trimmed().isEmpty())
        pages.removeLast();
    // 128 lines of 10 point text and their headings fill three A4 pages a port; O/P#2
    // starts a page of its own.
    ASSERT_EQ(pages.size(), 6);
    EXPECT_TRUE(info.contains(QRegularExpression(u"Pages: +6\n"_s))) << info.toStdString();
    EXPECT_TRUE(pages.at(0).contains(u"Track Sheet: full.zrt"_s));
    EXPECT_TRUE(pages.at(0).contains(dayBefore) || pages.at(0).contains(dayAfter));
    EXPECT_TRUE(pages.at(0).contains(u"Two Protools: on"_s));
    EXPECT_FALSE(pages.at(2).contains(u"O/P#2 (I/P)"_s));
    EXPECT_TRUE(pages.at(3).contains(u"O/P#2 (I/P)"_s));
    // next is the track looked for: any line containing " T" plus next padded to three digits
    // moves it on, so it ends at 257 only if T001 to T256 appear in order.
    int next = 1;
    for (qsizetype page = 0; page < pages.size(); ++page) {
        EXPECT_TRUE(pages.at(page).contains(u"Track Name"_s)) << "page " << page + 1;
        // The tracks in order, each once, T001 to T128 on the first three pages.
        for (const QString &line : pages.at(page).split(u'\n')) {
            if (line.contains(u" T"_s + QString::number(next).rightJustified(3, u'0')))
                ++next;
        }
        if (page == 2) {
            // After the third page, next must be 129: every port1 track is there, and none from
            // port2 yet.
            EXPECT_EQ(next, 129);
        }
    }
    EXPECT_EQ(next, 257);
}

TEST_F(DocumentWindowTest, ASheetThatCannotBePrintedIsReportedAndOneThatCanIsNot)
{
    addStem(u"Dx, Dialogue"_s);
    action(u"FilePrint"_s).trigger();
    QPrintPreviewDialog *preview = window.trackSheetPreview();
    ASSERT_NE(preview, nullptr);
    // A writable path must give a file and no message; a path in a folder that does not exist must
    // give one message naming the native path, and no file.
    const struct
    {
        QString path;
        QStringList messages;
    } cases[] = {
        {pathOf(u"sheet.pdf"_s), {}},
        {pathOf(u"no folder/sheet.pdf"_s),
         {u"The track sheet could not be printed to "_s +
          QDir::toNativeSeparators(pathOf(u"no folder/sheet.pdf"_s))}},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.path.toStdString());
        world.dialogs.messages.clear();
        // Each case uses a fresh printer, so the output name from one case cannot leak into the
        // next.
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(test.path);
        emit preview->paintRequested(&printer);
        EXPECT_EQ(world.dialogs.messages, test.messages);
        // The file exists exactly when no message was shown.
        EXPECT_EQ(QFile::exists(test.path), test.messages.isEmpty());
    }
    preview->close();
}

} // namespace
