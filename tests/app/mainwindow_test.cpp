/*
 * Tests the main window built by TestWorld::start(): its first-start defaults, how geometry and
 * switches are stored to and restored from the settings file, menus and shortcuts, edit commands,
 * exception reporting, accessible names, layout at small sizes and larger fonts, the close keys of
 * the other windows, and the About box. Each test builds its own TestWorld. Its dialogs record
 * messages and hand out queued answers, so assertions read world.dialogs instead of closing modal
 * boxes. Settings are checked through world.config and the settings file's lines. Layout rows go
 * straight into the workspace's stem table through loadLayoutRows.
 */
#include "app/aboutfacts.h"
#include "app/mainwindow.h"
#include "editor/stemeditor.h"
#include "editor/stempanel.h"
#include "editor/stemtablemodel.h"
#include "editor/wlink.h"
#include "editor/wsetformat.h"
#include "monitor/v2view.h"
#include "network/communicationswindow.h"
#include "tests/support/layoutrows.h"
#include "tests/support/testworld.h"
#include "widgets/zrcombobox.h"
#include "widgets/zrkey.h"
#include "widgets/zrlistbox.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

QAction *findAction(MainWindow &window, const QString &name)
{
    // Actions are found by object name; the result is null when no child has that name.
    return window.findChild<QAction *>(name);
}

TEST(MainWindow, FirstStartShowsTheMessageAndDefaults)
{
    TestWorld world;
    MainWindow &window = world.start();

    // A world with no settings file reports it missing exactly once.
    EXPECT_EQ(world.dialogs.messages, QStringList{u"config file missing"_s});
    EXPECT_EQ(window.windowHandle()->title(), u"VAZero-Ruv/Ovi"_s);
    // The panel's stem-name box holds the focus at the start.
    EXPECT_EQ(window.focusWidget(), &window.panel().cbstemname());
    EXPECT_EQ(window.size(), QSize(1201, 421));
    EXPECT_EQ(window.minimumSize(), QSize(64, 64));
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(window.vk1x2().isChecked());
    EXPECT_FALSE(window.showAll().isChecked());
    EXPECT_EQ(world.workspace().stemTable().rowCount(), 0);

    ZrListBox &table = window.lbstem();
    // Hidden by default; vk1x2 and showAll bring them back in the tests below.
    for (int column : {StemTableModel::t_vk2, StemTableModel::t_index, StemTableModel::t_tracks})
        EXPECT_TRUE(table.isColumnHidden(column)) << column;
    EXPECT_EQ(table.columnWidth(StemTableModel::t_desc), 130);
    EXPECT_EQ(table.columnWidth(StemTableModel::t_vk1), 70);
    EXPECT_TRUE(table.horizontalHeader()->isVisible());
    EXPECT_TRUE(table.showGrid());
}

// The communications open on the first tick, and the heartbeat starts only once the
// main window is on the screen: the opening never holds up the first paint.
TEST(MainWindow, TheHeartbeatStartsAfterTheFirstPaint)
{
    TestWorld world;
    QSignalSpy started(&world.application, &Application::started);
    world.application.start();
    MainWindow &window = world.application.main();
    // Right after start, before the window is exposed, neither the heartbeat nor the
    // communications run.
    EXPECT_FALSE(world.heartbeat.started());
    EXPECT_FALSE(world.workspace().communicationsOpen());

    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.count() == 1; }));
    EXPECT_TRUE(world.heartbeat.started());
    // started has fired and the heartbeat runs, but the communications wait for its first tick.
    EXPECT_FALSE(world.workspace().communicationsOpen());
    world.heartbeat.beat();
    EXPECT_TRUE(world.workspace().communicationsOpen());
}

TEST(MainWindow, TheTitleShowsALoadedFileNameAsItIsWritten)
{
    TestWorld world;
    MainWindow &window = world.start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // "[*]" is where a title would put its modified mark.
    for (const QString &name : {u"take[*]1.zrt"_s, u"[*][*] <b>mix.zrt"_s}) {
        const QString path = QDir(world.documents.path()).filePath(name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Stem]\n");
        file.close();
        // fileAnswers supplies the path the open dialog would have returned for the kload click.
        world.dialogs.fileAnswers.append(path);
        QTest::mouseClick(&window.kload(), Qt::LeftButton);
        EXPECT_EQ(window.windowHandle()->title(), u"ZUVudo  "_s + name);
    }
}

TEST(MainWindow, ASettingsFileThatCannotBeWrittenIsReportedOnceAndTheProgramRuns)
{
    TestWorld world;
    // A folder in the file's place: it can be neither read nor written, not even by root.
    ASSERT_TRUE(QDir().mkpath(world.settingsFilePath()));
    // stderr is captured to count warnings; one line for two failed writes shows a failure is
    // reported only once.
    testing::internal::CaptureStderr();
    MainWindow &window = world.start();
    // Two switch changes make two writes, yet only one message and one stderr line follow.
    window.vk1x2().click();
    window.showAll().click();
    const std::string error = testing::internal::GetCapturedStderr();

    EXPECT_TRUE(window.isVisible());
    ASSERT_EQ(world.dialogs.messages.size(), 2) << world.dialogs.messages.join(u'\n').toStdString();
    EXPECT_EQ(world.dialogs.messages.at(0), u"config file missing"_s);
    EXPECT_TRUE(world.dialogs.messages.at(1).contains(world.settingsFilePath()));
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
    EXPECT_TRUE(world.config.getbool(u"vk1x2"_s)) << "the value is kept in memory";
}

TEST(MainWindow, AStoredSizeBeyondTheScreenIsNotRestored)
{
    TestWorld world;
    // Left -3000 and a 100000 by 100000 size lie beyond the screen, so the window gets the
    // screen's available size and a position inside it.
    world.writeSettingsFile({u"main_left"_s, u"-3000"_s, u"main_top"_s, u"40"_s, u"main_width"_s,
                             u"100000"_s, u"main_height"_s, u"100000"_s});
    MainWindow &window = world.start();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(window.size(), screen.size());
    EXPECT_TRUE(screen.contains(window.pos())) << window.x() << ',' << window.y();
}

TEST(MainWindow, OneClickWritesTheSettingsFileOnce)
{
    TestWorld world;
    MainWindow &window = world.start();
    // A click on an object row reads the row back into the panel: quantity, prefix and
    // format all change, and the file is written once for all of them.
    loadLayoutRows(world.workspace(),
                   {u"Objects\tOb\tStem 1\tStem 1\t5\tP1,P2,P3\tP\t3\t1\t\t\tO/P#1\t"_s});
    // fileWrites counts actual writes, so the difference isolates the click.
    const int writesBefore = world.config.fileWrites();
    QTest::mouseClick(
        window.lbstem().viewport(), Qt::LeftButton, {},
        window.lbstem().visualRect(world.workspace().stemTable().index(0, 0)).center());
    EXPECT_EQ(world.config.getstring(u"oqty"_s), u"3"_s);
    EXPECT_EQ(world.config.fileWrites() - writesBefore, 1);
}

TEST(MainWindow, RestoresStoredGeometryAndTwoUnits)
{
    TestWorld world;
    // Within the test screen's 800 x 600.
    world.writeSettingsFile({u"main_left"_s, u"100"_s, u"main_top"_s, u"12"_s, u"main_width"_s,
                             u"600"_s, u"main_height"_s, u"500"_s, u"VK1X2"_s, u"True"_s});
    MainWindow &window = world.start();

    EXPECT_TRUE(world.dialogs.messages.isEmpty());
    // Left 100 is kept, while the stored top of 12 is restored as 30.
    EXPECT_EQ(window.pos(), QPoint(100, 30));
    EXPECT_EQ(window.size(), QSize(600, 500));
    EXPECT_TRUE(window.vk1x2().isChecked());
    EXPECT_FALSE(window.lbstem().isColumnHidden(StemTableModel::t_vk2));
    EXPECT_TRUE(window.lbstem().isColumnHidden(StemTableModel::t_index));
}

TEST(MainWindow, StoresMovesAndResizes)
{
    TestWorld world;
    MainWindow &window = world.start();

    window.move(200, 150);
    window.resize(800, 400);
    // Geometry is stored from the move and resize events, which arrive through the event loop.
    QCoreApplication::processEvents();
    EXPECT_EQ(world.config.getint(u"main_left"_s), 200);
    EXPECT_EQ(world.config.getint(u"main_top"_s), 150);
    EXPECT_EQ(world.config.getint(u"main_width"_s), 800);
    EXPECT_EQ(world.config.getint(u"main_height"_s), 400);

    window.move(50, 0);
    QCoreApplication::processEvents();
    // Left stays 200 too, so the whole move to top 0 is dropped, not just its top.
    EXPECT_EQ(world.config.getint(u"main_left"_s), 200) << "a move to the top edge is ignored";

    const QStringList lines = world.settingsFileLines();
    // The file keeps its fixed count of ConfigStore::entryCount lines after geometry is stored.
    ASSERT_EQ(lines.size(), ConfigStore::entryCount);
    EXPECT_TRUE(lines.contains(u"main_height"_s));
}

TEST(MainWindow, WidthSwitchesShowColumnsAndOnlyTwoUnitsIsStored)
{
    TestWorld world;
    MainWindow &window = world.start();
    ZrListBox &table = window.lbstem();

    window.vk1x2().click();
    // The switch is stored as lower-case "true".
    EXPECT_EQ(world.config.getstring(u"vk1x2"_s), u"true"_s);
    EXPECT_FALSE(table.isColumnHidden(StemTableModel::t_vk2));
    // With two units shown, the tracks column is hidden in vk2's place.
    EXPECT_TRUE(table.isColumnHidden(StemTableModel::t_tracks));

    window.showAll().click();
    // showAll unhides every visible column, the tracks column at width 70.
    for (int column = 0; column < StemTableModel::visibleColumnCount; ++column)
        EXPECT_FALSE(table.isColumnHidden(column)) << column;
    EXPECT_EQ(table.columnWidth(StemTableModel::t_tracks), 70);

    window.vk1x2().click();
    // With showAll on, vk2 stays visible after vk1x2 goes off, yet the switch is still stored as
    // false.
    EXPECT_FALSE(table.isColumnHidden(StemTableModel::t_vk2)) << "show all wins";
    EXPECT_EQ(world.config.getstring(u"vk1x2"_s), u"false"_s);
    // showall has no entry after being clicked, so only vk1x2 is kept in the settings.
    world.config.findconfig(u"showall"_s);
    EXPECT_FALSE(world.config.cfound());
}

TEST(MainWindow, HiddenColumnsKeepTheirValues)
{
    TestWorld world;
    MainWindow &window = world.start();
    const StemTableModel &table = world.workspace().stemTable();
    loadLayoutRows(world.workspace(),
                   {u"Dialogue Stem\tDx\tStem 1\tStem 2\t2\tL,R\tStereo\t2\t1\t\t\tO/P#1\t"_s});

    ASSERT_TRUE(window.lbstem().isColumnHidden(StemTableModel::t_vk2));
    // The hidden column keeps its value in the model, and getrow returns every field
    // tab-separated, hidden ones included.
    EXPECT_EQ(table.cell(0, StemTableModel::t_vk2), u"Stem 2"_s);
    EXPECT_EQ(table.getrow(0).split(u'\t').at(StemTableModel::t_tracks), u"L,R"_s);
}

TEST(MainWindow, HeadingClicksLeaveTheRowOrder)
{
    TestWorld world;
    MainWindow &window = world.start();
    const StemTableModel &table = world.workspace().stemTable();
    // Rows of a name each.
    loadLayoutRows(world.workspace(), {u"\tMx"_s, u"\tDx"_s, u"\tFx"_s});

    QHeaderView *header = window.lbstem().horizontalHeader();
    // The click lands 5 pixels into the name heading.
    const int x = header->sectionViewportPosition(StemTableModel::t_name) + 5;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));

    // The order stays Mx, Dx, Fx: a heading click does not sort.
    EXPECT_EQ(table.cell(0, StemTableModel::t_name), u"Mx"_s);
    EXPECT_EQ(table.cell(2, StemTableModel::t_name), u"Fx"_s);
}

TEST(MainWindow, HasTheThreeMenusThenHelpWithTheirItemsInOrderAndStandardShortcuts)
{
    TestWorld world;
    MainWindow &window = world.start();

    QStringList menus;
    for (QAction *menu : window.menuBar()->actions())
        menus.append(menu->text());
    EXPECT_EQ(menus, (QStringList{u"&File"_s, u"&Edit"_s, u"view"_s, u"&Help"_s}));
    // The specified items keep their order; the document's items come around them.
    const auto captions = [&window](const QString &menu) {
        QStringList texts;
        for (QAction *item : window.findChild<QMenu *>(menu)->actions())
            texts.append(item->isSeparator() ? u"-"_s : item->text());
        return texts;
    };
    EXPECT_EQ(captions(u"FileMenu"_s),
              (QStringList{u"&Open…"_s, u"&Save…"_s, u"Open &Recent"_s, u"-"_s,
                           u"&Print Track Sheet…"_s, u"&Export…"_s, u"-"_s, u"&Quit"_s}));
    EXPECT_EQ(captions(u"EditMenu"_s),
              (QStringList{u"&Undo"_s, u"&Redo"_s, u"-"_s, u"Cu&t"_s, u"&Copy"_s, u"&Paste"_s,
                           u"&Delete"_s, u"-"_s, u"Select &All"_s}));

    // Object name, caption and shortcut of each action; an empty QKeySequence means the action
    // must have no shortcut.
    const struct
    {
        QString name;
        QString caption;
        QKeySequence shortcut;
    } items[] = {
        {u"FileOpen"_s, u"&Open…"_s, QKeySequence(u"Ctrl+O"_s)},
        {u"FileSave"_s, u"&Save…"_s, QKeySequence(u"Ctrl+S"_s)},
        {u"FilePrint"_s, u"&Print Track Sheet…"_s, QKeySequence(u"Ctrl+P"_s)},
        {u"FileExport"_s, u"&Export…"_s, QKeySequence()},
        {u"FileQuit"_s, u"&Quit"_s, QKeySequence(u"Ctrl+Q"_s)},
        {u"EditUndo"_s, u"&Undo"_s, QKeySequence(QKeySequence::Undo)},
        {u"EditRedo"_s, u"&Redo"_s, QKeySequence(QKeySequence::Redo)},
        {u"EditCut"_s, u"Cu&t"_s, QKeySequence(QKeySequence::Cut)},
        {u"EditCopy"_s, u"&Copy"_s, QKeySequence(QKeySequence::Copy)},
        {u"EditPaste"_s, u"&Paste"_s, QKeySequence(QKeySequence::Paste)},
        {u"EditClear"_s, u"&Delete"_s, QKeySequence()},
        {u"EditSelectAll"_s, u"Select &All"_s, QKeySequence(QKeySequence::SelectAll)},
        {u"viewCommPort"_s, u"Comm Port"_s, QKeySequence()},
        {u"viewV2Cmds"_s, u"V2 Cmds"_s, QKeySequence()},
        {u"HelpAbout"_s, u"&About vk-layout"_s, QKeySequence()},
    };
    for (const auto &item : items) {
        QAction *action = findAction(window, item.name);
        ASSERT_NE(action, nullptr) << item.name.toStdString();
        EXPECT_EQ(action->text(), item.caption);
        EXPECT_EQ(action->shortcut(), item.shortcut) << item.name.toStdString();
    }
}

TEST(MainWindow, QuitAndTheCloseBoxBothEndTheProgram)
{
    TestWorld world;
    MainWindow &window = world.start();
    QSignalSpy quit(&world.application, &Application::quitRequested);

    findAction(window, u"FileQuit"_s)->trigger();
    // Each way out emits quitRequested once, so the spy counts 1 and then 2.
    EXPECT_EQ(quit.count(), 1);
    window.close();
    EXPECT_EQ(quit.count(), 2);
}

TEST(MainWindow, EditCommandsActOnTheFocusedField)
{
    TestWorld world;
    MainWindow &window = world.start();
    // A plain line edit with its own text and undo gives the edit actions a standard target.
    auto *field = new QLineEdit(u"stem name"_s, window.centralWidget());
    field->show();
    window.activateWindow();
    field->setFocus();
    // Focus arrives through the window system, so it is awaited.
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }));

    findAction(window, u"EditSelectAll"_s)->trigger();
    EXPECT_EQ(field->selectedText(), u"stem name"_s);
    findAction(window, u"EditClear"_s)->trigger();
    EXPECT_EQ(field->text(), QString());
    // Clear empties the field and Undo brings the text back, which shows the actions reached the
    // focused field.
    findAction(window, u"EditUndo"_s)->trigger();
    EXPECT_EQ(field->text(), u"stem name"_s);
}

TEST(MainWindow, OutOfRangeInAControlIsReportedAndTheWindowGoesOn)
{
    TestWorld world;
    MainWindow &window = world.start();
    // A cell the table does not have, as a view holding a stale index would pass it.
    emit window.lbstem().cellKeyPressed(QModelIndex());
    // The out-of-range error is reported once, in the same words as for a queued event.
    EXPECT_EQ(world.dialogs.messages.count(u"An OutOfBounds Exception error has occurred!"_s), 1);

    // The window still answers clicks after the exception.
    window.showAll().click();
    EXPECT_TRUE(window.showAll().isChecked());
}

TEST(MainWindow, EveryControlHasAnAccessibleName)
{
    TestWorld world;
    MainWindow &window = world.start();
    for (QWidget *widget : window.findChildren<QWidget *>()) {
        // Only buttons, line edits and item views count as controls, and hidden ones are skipped.
        const bool isControl = qobject_cast<QAbstractButton *>(widget) ||
                               qobject_cast<QLineEdit *>(widget) ||
                               qobject_cast<QAbstractItemView *>(widget);
        if (!isControl || !widget->isVisible())
            continue;
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(accessible, nullptr);
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty())
            << widget->metaObject()->className() << ' ' << widget->objectName().toStdString();
    }
}

TEST(MainWindow, AtASmallSizeNoControlIsSqueezedOrCoversAnother)
{
    TestWorld world;
    MainWindow &window = world.start();
    // Clicking cbop2 first so the check runs with that box set.
    window.cbop2().click();
    // Two small sizes, then the default 1201 x 421.
    for (const QSize size : {QSize(700, 300), QSize(400, 200), QSize(1201, 421)}) {
        window.resize(size);
        QCoreApplication::processEvents();
        QList<QWidget *> controls;
        for (QWidget *widget : window.centralWidget()->findChildren<QWidget *>()) {
            // Line edits inside a combo box are left out, since the combo counts for them and
            // would always overlap its own edit.
            const bool control = qobject_cast<QAbstractButton *>(widget) ||
                                 qobject_cast<ZrKey *>(widget) ||
                                 (qobject_cast<QLineEdit *>(widget) &&
                                  !qobject_cast<QComboBox *>(widget->parentWidget())) ||
                                 qobject_cast<QComboBox *>(widget);
            if (control && widget->isVisibleTo(&window))
                controls.append(widget);
        }
        for (QWidget *control : controls) {
            // A width the window gave the control itself counts, else the style's least.
            const int least = control->minimumWidth() > 0 ? control->minimumWidth()
                                                          : control->minimumSizeHint().width();
            EXPECT_GE(control->width(), least)
                << control->objectName().toStdString() << " at " << size.width();
            const QRect placed(control->mapTo(&window, QPoint()), control->size());
            // Every pair is compared in both directions, so an overlap is reported twice.
            for (QWidget *other : controls) {
                if (other == control)
                    continue;
                const QRect otherPlaced(other->mapTo(&window, QPoint()), other->size());
                EXPECT_FALSE(placed.intersects(otherPlaced))
                    << control->objectName().toStdString() << " and "
                    << other->objectName().toStdString() << " at " << size.width();
            }
        }
    }
}

TEST(MainWindow, GroupsAndKeysAreAnnouncedByTheirOwnCaptions)
{
    TestWorld world;
    MainWindow &window = world.start();
    const auto name = [](QWidget *widget) {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
    };
    // A group is announced by its title without surrounding spaces.
    for (QGroupBox *group : window.findChildren<QGroupBox *>())
        EXPECT_EQ(name(group), group->title().trimmed());
    // The six format keys in panel order.
    const QStringList captions{u"Mono"_s, u"Stereo"_s, u"5.1"_s, u"7.1"_s, u"9.1"_s, u"Obj"_s};
    for (int key = 0; key < 6; ++key)
        EXPECT_EQ(name(&window.panel().fmt(key)), captions.at(key));

    V2View &monitor = world.application.v2view();
    world.workspace().trafficMonitor().incnoack();
    // After one incnoack the count label reads "1".
    EXPECT_EQ(name(&monitor.lnoack()), u"1"_s) << "the count itself can be read";
}

TEST(MainWindow, ViewCommsAndV2CmdsBringUpTheTrafficMonitor)
{
    TestWorld world;
    MainWindow &window = world.start();
    // A three-byte message parsed while the monitor is still hidden.
    world.workspace().deviceProtocol().parsev2(QByteArray::fromHex("100111"));
    QCoreApplication::processEvents();
    EXPECT_EQ(world.workspace().trafficMonitor().lines().rowCount(), 0) << "hidden: not logged";

    QTest::mouseClick(&window.kv2view(), Qt::LeftButton);
    V2View &monitor = world.application.v2view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&monitor));
    EXPECT_EQ(monitor.windowTitle(), u"Communications View"_s);
    world.workspace().deviceProtocol().parsev2(QByteArray::fromHex("100111"));
    QCoreApplication::processEvents();
    // A received line is the "Rx-" prefix followed by each byte and a space.
    EXPECT_EQ(world.workspace().trafficMonitor().lines().line(0), u"Rx-10 01 11 "_s);

    monitor.hide();
    findAction(window, u"viewV2Cmds"_s)->trigger();
    EXPECT_TRUE(monitor.isVisible());
    // Reopening through the menu shows the same view, not a new one.
    EXPECT_EQ(&world.application.v2view(), &monitor);
}

// A larger font (or a user's larger text setting) grows the keys and the Link To dialog
// rather than cutting what they show.
TEST(MainWindow, AtALargerFontEveryKeyShowsItsWholeCaptionAndLinkToHoldsItsControls)
{
    // Later tests get the usual font back even when an assertion ends this one early.
    const struct FontBack
    {
        QFont usual = QApplication::font();
        ~FontBack() { QApplication::setFont(usual); }
    } fontBack;
    const QFont &usual = fontBack.usual;
    // Scales of 1, 1.5 and 2 times the usual point size; each builds a fresh world inside the
    // inner block, so the windows are made at that font.
    for (const double scale : {1.0, 1.5, 2.0}) {
        QFont larger = usual;
        larger.setPointSizeF(usual.pointSizeF() * scale);
        QApplication::setFont(larger);
        const std::string what = "font " + std::to_string(larger.pointSizeF()) + " pt";
        {
            TestWorld world;
            MainWindow &window = world.start();
            Application &application = world.application;
            application.showCommunications();
            loadLayoutRows(world.workspace(),
                           {u"Dialogue\tDx\tStem 1\t\t1\tL,R\tStereo\t2\t1\t\t\tO/P#1"_s});
            // A click on the row's vk1 cell opens the Link To window.
            world.workspace().editor().lbstem_CellClick(0, StemTableModel::t_vk1);
            WLink &link = application.wlink();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&link)) << what;

            QList<ZrKey *> keys = window.findChildren<ZrKey *>();
            keys += application.prefw().findChildren<ZrKey *>();
            ASSERT_GE(keys.size(), 10) << what;
            // Keys hidden in their window are skipped; each shown key must show its whole caption
            // and stand at least its fitting height.
            for (const ZrKey *key : std::as_const(keys)) {
                if (!key->isVisibleTo(key->window()))
                    continue;
                const std::string name = what + ", " + key->objectName().toStdString();
                EXPECT_FALSE(key->caption().isEmpty()) << name;
                EXPECT_EQ(key->shownCaption(), key->caption()) << name;
                EXPECT_GE(key->height(), key->fittingHeight()) << name;
            }

            // Fixed size: minimum equals maximum, and it is never below the design size.
            EXPECT_EQ(link.minimumSize(), link.maximumSize()) << what << ": not resizable";
            EXPECT_GE(link.width(), WLink::designSize.width()) << what;
            EXPECT_GE(link.height(), WLink::designSize.height()) << what;
            const QList<QWidget *> controls =
                link.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
            // Exactly three direct children, each inside the dialog and at least as large as its
            // size hint.
            ASSERT_EQ(controls.size(), 3) << what;
            for (const QWidget *control : controls) {
                const std::string name = what + ", " + control->objectName().toStdString();
                EXPECT_TRUE(link.rect().contains(control->geometry())) << name;
                EXPECT_GE(control->width(), control->sizeHint().width()) << name;
                EXPECT_GE(control->height(), control->sizeHint().height()) << name;
            }
        }
    }
}

// The platform's keys for closing a window (Ctrl+W, and Ctrl+F4 where it has that too) close
// every window but the main one, each by its own way out.
TEST(MainWindow, TheCloseKeysCloseEveryOtherWindow)
{
    TestWorld world;
    MainWindow &window = world.start();
    Application &application = world.application;
    loadLayoutRows(world.workspace(),
                   {u"Dialogue\tDx\tStem 1\t\t1\tL,R\tStereo\t2\t1\t\t\tO/P#1"_s});
    // Each entry opens one window and returns it; the QPointer below tells a deleted window from
    // one still shown.
    const struct
    {
        const char *title;
        std::function<QWidget *()> open;
    } windows[] = {
        {"Communications",
         [&]() -> QWidget * {
             application.showCommunications();
             return &application.prefw();
         }},
        {"Communications View",
         [&]() -> QWidget * {
             application.showTrafficMonitor();
             return &application.v2view();
         }},
        {"Link To",
         [&]() -> QWidget * {
             world.workspace().editor().lbstem_CellClick(0, StemTableModel::t_vk1);
             return &application.wlink();
         }},
        {"Set Format",
         [&]() -> QWidget * {
             application.wsetformat().setformat(2, u"LCR"_s, u"L,C,R"_s);
             return &application.wsetformat();
         }},
        {"Track Sheet",
         [&]() -> QWidget * {
             window.printTrackSheet();
             return window.trackSheetPreview();
         }},
        {"Verify",
         [&]() -> QWidget * {
             auto *verify = new VerifyResultDialog({{u"Unit #1"_s, {}}}, &window);
             // WA_DeleteOnClose makes the dialog delete itself on close, which the QPointer then
             // reads as null.
             verify->setAttribute(Qt::WA_DeleteOnClose);
             verify->show();
             return verify;
         }},
        {"About vk-layout",
         [&]() -> QWidget * {
             window.showAbout();
             return window.aboutDialog();
         }},
    };
    // Every key the platform binds to Close is tried on each window, Ctrl+W at the least.
    const QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Close);
    ASSERT_TRUE(keys.contains(QKeySequence(u"Ctrl+W"_s)));
    for (const QKeySequence &key : keys) {
        for (const auto &entry : windows) {
            const QPointer<QWidget> opened = entry.open();
            ASSERT_NE(opened, nullptr) << entry.title;
            opened->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(opened)) << entry.title;
            QWidget *focus = opened->focusWidget();
            // The key goes to the focus widget when there is one, as a real key press would.
            QTest::keySequence(focus ? focus : opened.data(), key);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !opened || !opened->isVisible(); }))
                << entry.title << " stays open after " << qPrintable(key.toString());
        }
    }
    EXPECT_TRUE(window.isVisible());
    // Closing must act as cancelling: the table cell and the format key caption keep their values
    // although a new format was offered.
    EXPECT_EQ(world.workspace().stemTable().cell(0, StemTableModel::t_vk1), u"Stem 1"_s)
        << "closing Link To chose nothing";
    EXPECT_EQ(window.panel().fmt(2).caption(), u"5.1"_s) << "closing Set Format named nothing";
}

TEST(MainWindow, HelpAboutTellsTheBuildAndThePathsAsPlainTextAndCopiesThem)
{
    // A folder name that would be markup, were the label to take it as such.
    QTemporaryDir home;
    const QString settingsFolder = QDir(home.path()).filePath(u"<b>bold</b>"_s);
    ASSERT_TRUE(QDir().mkpath(settingsFolder));
    // TestWorld takes the settings folder, so the settings path carries the markup name.
    TestWorld world(settingsFolder);
    MainWindow &window = world.start();
    QAction *about = findAction(window, u"HelpAbout"_s);
    ASSERT_NE(about, nullptr);
    about->trigger();
    QPointer<AboutDialog> dialog = window.aboutDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), u"About vk-layout"_s);

    const QStringList lines = AboutFacts::of(world.workspace()).lines();
    auto *text = dialog->findChild<QLabel *>(u"abouttext"_s);
    ASSERT_NE(text, nullptr);
    // Plain text makes the markup in the folder name show literally.
    EXPECT_EQ(text->textFormat(), Qt::PlainText);
    EXPECT_EQ(text->text(), lines.join(u'\n'));
    // The path is shown with the platform's native separators.
    EXPECT_TRUE(text->text().contains(QDir::toNativeSeparators(world.settingsFilePath())));
    EXPECT_TRUE(text->text().contains(u"GPL-3.0-or-later"_s));

    // The same menu item brings the open box forward instead of opening a second one.
    about->trigger();
    EXPECT_EQ(window.findChildren<AboutDialog *>().size(), 1);

    // The keys only: Copy takes the focus first, Escape leaves.
    QGuiApplication::clipboard()->clear();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    auto *copy = dialog->findChild<QPushButton *>(u"copy"_s);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->text(), u"Copy"_s);
    EXPECT_EQ(dialog->focusWidget(), copy);
    QTest::keyClick(copy, Qt::Key_Space);
    // The clipboard receives the same lines the label shows.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), lines.join(u'\n'));
    QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
    // Escape closes the box; the QPointer also covers a dialog deleted on close.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog || !dialog->isVisible(); }));
}

TEST(MainWindow, EachWorldBuildsItsOwnWindow)
{
    TestWorld first;
    TestWorld second;
    // Two worlds in one test build distinct windows, and main() returns the same window on
    // repeated calls.
    EXPECT_NE(&first.start(), &second.start());
    EXPECT_EQ(&first.application.main(), &first.application.main());
}

} // namespace
