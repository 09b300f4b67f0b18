/*
 * Tests the main window's transfer controls in a TestWorld whose heartbeat, clock and dialogs are
 * moved by hand, so each test drives the program one beat at a time. Most tests start the window,
 * beat once, select a silent unit and load a one-stem layout with loadLayoutRows. They then click
 * Write, Verify or Abort and call answerForSilentUnit between beats. The checks read the widgets
 * (wheel, progress text, error count and its spoken name, which keys are enabled) and the
 * workspace's transfer and reply-wait state.
 */
#include "app/mainwindow.h"
#include "app/workspace.h"
#include "editor/stemeditor.h"
#include "editor/stemtablemodel.h"
#include "tests/support/layoutrows.h"
#include "tests/support/testworld.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One tab-separated layout row: a stereo stem of two tracks on the first port. The progress test
// counts 21 messages for writing it.
const QString oneStem = u"Dialogue\tDx\tStem 1\t\t1\tL,R\tStereo\t2\t1\t\t\tO/P#1"_s;

// What a screen reader says for the error count.
QString spokenErrorCount(MainWindow &window)
{
    // Reads the accessible name that a screen reader speaks rather than the label's visible text.
    // The two differ: the label shows "0" while the name reads "Transfer errors: 0".
    return QAccessible::queryAccessibleInterface(&window.ecount())->text(QAccessible::Name);
}

// The Read key exists and is labelled but stays hidden and disabled. Label3's text is compared
// exactly, trailing space included.
TEST(TransferControls, TheKeysAreThereAndReadStaysHidden)
{
    TestWorld world;
    MainWindow &window = world.start();
    EXPECT_EQ(window.kwrite().text(), u"Write"_s);
    EXPECT_EQ(window.kwrite().toolTip(), u"Write layout to VK-1/2"_s);
    EXPECT_EQ(window.kread().text(), u"Read"_s);
    EXPECT_EQ(window.kread().toolTip(), u"Read layout to VK-1/2"_s);
    EXPECT_FALSE(window.kread().isVisible());
    EXPECT_FALSE(window.kread().isEnabled());
    EXPECT_EQ(window.abortButton().text(), u"Abort"_s);
    EXPECT_FALSE(window.pwheel().isVisible());
    EXPECT_EQ(window.ecount().text(), u"0"_s);
    EXPECT_EQ(spokenErrorCount(window), u"Transfer errors: 0"_s);
    EXPECT_NE(window.findChild<QLabel *>(u"Label3"_s), nullptr);
    EXPECT_EQ(window.findChild<QLabel *>(u"Label3"_s)->text(), u"Error v "_s);
}

// With an empty table, Write only shows a message and starts no transfer.
TEST(TransferControls, WriteWithNoStemsSaysSo)
{
    TestWorld world;
    MainWindow &window = world.start();
    world.dialogs.messages.clear();
    QTest::mouseClick(&window.kwrite(), Qt::LeftButton);
    EXPECT_EQ(world.dialogs.messages, QStringList{u"No Stems defined"_s});
    EXPECT_FALSE(world.workspace().transfer().running());
}

// The heartbeat runs but no unit is selected, so both Write and Test report "Not Selected". The
// traffic monitor is shown so that any datagram sent would appear in its lines.
TEST(TransferControls, WriteAndTestWithNoUnitToReachSayNotSelectedAndSendNothing)
{
    TestWorld world;
    MainWindow &window = world.start();
    world.heartbeat.beat();
    world.workspace().trafficMonitor().setShowing(true);
    loadLayoutRows(world.workspace(), {oneStem});
    world.dialogs.messages.clear();
    QTest::mouseClick(&window.kwrite(), Qt::LeftButton);
    QTest::mouseClick(&window.testButton(), Qt::LeftButton);
    EXPECT_EQ(world.dialogs.messages, (QStringList{u"Not Selected"_s, u"Not Selected"_s}));
    EXPECT_FALSE(world.workspace().transfer().running());
    // Twenty beats leave time for a wheel that would appear late.
    world.heartbeat.beat(20);
    EXPECT_FALSE(window.pwheel().isVisible());
    // Buffered lines are flushed first, so that a count of zero proves nothing was sent and not
    // just that nothing was shown yet.
    world.workspace().trafficMonitor().lines().flush();
    EXPECT_EQ(world.workspace().trafficMonitor().lines().rowCount(), 0);
    EXPECT_FALSE(world.workspace().replyWaits().replyAwaited());
}

TEST(TransferControls, TheWheelTurnsWhileAWriteRunsAndStopsAfterIt)
{
    TestWorld world;
    MainWindow &window = world.start();
    world.heartbeat.beat();
    // ASSERT ends the test here if no unit can be selected, since nothing after it could run.
    ASSERT_TRUE(world.selectSilentUnit());
    loadLayoutRows(world.workspace(), {oneStem});
    QTest::mouseClick(&window.kwrite(), Qt::LeftButton);
    EXPECT_FALSE(window.testButton().isEnabled()) << "a test would break into the write";
    // The x position is taken before the wheel appears, so the later check catches a layout that
    // shifts when the wheel is shown.
    const int besideBefore = window.vk1x2().x();
    // Every message is answered at once.
    const auto answeredBeat = [&world] {
        world.answerForSilentUnit();
        world.heartbeat.beat();
    };
    for (int beat = 0; beat < 3; ++beat)
        answeredBeat();
    EXPECT_TRUE(window.pwheel().isVisible());
    EXPECT_EQ(window.vk1x2().x(), besideBefore) << "the keys beside the wheel stay put";
    // One stem of two tracks: 21 messages, of which 18 are left at a beat each.
    EXPECT_EQ(window.transferProgress().text(), u"message 3 of 21, about 1 s left"_s);
    // PlainText keeps the progress string from ever being read as rich text.
    EXPECT_EQ(window.transferProgress().textFormat(), Qt::PlainText);
    EXPECT_TRUE(window.transferProgress().isVisible());
    // The loop stops as soon as the transfer ends. The 200-beat bound only keeps a stuck transfer
    // from hanging the test.
    for (int beat = 0; beat < 200 && world.workspace().transfer().running(); ++beat)
        answeredBeat();
    EXPECT_FALSE(world.workspace().transfer().running());
    EXPECT_TRUE(window.testButton().isEnabled());
    // The wheel lags the transfer by one beat: it is still checked as hidden only after one more
    // answered beat.
    answeredBeat();
    EXPECT_FALSE(window.pwheel().isVisible());
    EXPECT_EQ(window.transferProgress().text(), QString()) << "cleared with the wheel";
    // A write whose every message is answered raises no caution.
    EXPECT_EQ(world.dialogs.cautionRequests.size(), 0);
}

// The seven keys and the FileOpen action that can change the table are all enabled before a write,
// none are enabled while it runs, and all are enabled again after Abort and one beat.
TEST(TransferControls, WhatWouldChangeTheTableRestsWhileAWriteRuns)
{
    TestWorld world;
    MainWindow &window = world.start();
    world.heartbeat.beat();
    ASSERT_TRUE(world.selectSilentUnit());
    loadLayoutRows(world.workspace(), {oneStem});
    const QStringList keys{u"kclear"_s, u"BevelButton3"_s, u"kload"_s,  u"cbop2"_s,
                           u"kadd"_s,   u"kupdate"_s,      u"kdelete"_s};
    // Returns the enabled names in the order of keys, with FileOpen last, so the comparisons check
    // order as well. A missing button fails the EXPECT but is left out of the list.
    const auto enabled = [&] {
        QStringList found;
        for (const QString &name : keys) {
            auto *key = window.findChild<QAbstractButton *>(name);
            EXPECT_NE(key, nullptr) << name.toStdString();
            if (key && key->isEnabled())
                found.append(name);
        }
        auto *open = window.findChild<QAction *>(u"FileOpen"_s);
        if (open && open->isEnabled())
            found.append(u"FileOpen"_s);
        return found;
    };
    ASSERT_EQ(enabled(), keys + QStringList{u"FileOpen"_s});
    QTest::mouseClick(&window.kwrite(), Qt::LeftButton);
    ASSERT_TRUE(world.workspace().transfer().running());
    EXPECT_EQ(enabled(), QStringList());
    // A click on a port cell, which would renumber the tracks, changes nothing.
    world.workspace().editor().lbstem_CellClick(0, StemTableModel::t_port);
    // The port cell still reads O/P#1 after the click.
    EXPECT_EQ(world.workspace().stemTable().cell(0, StemTableModel::t_port), u"O/P#1"_s);
    QTest::mouseClick(&window.abortButton(), Qt::LeftButton);
    world.heartbeat.beat();
    EXPECT_FALSE(world.workspace().transfer().running());
    EXPECT_EQ(enabled(), keys + QStringList{u"FileOpen"_s});
}

TEST(TransferControls, ATimeoutCountsAndAbortStopsTheWriteAtOnce)
{
    TestWorld world;
    MainWindow &window = world.start();
    world.heartbeat.beat();
    ASSERT_TRUE(world.selectSilentUnit());
    loadLayoutRows(world.workspace(), {oneStem});
    // The caution raised by the timeout is answered with Action, which restarts the write.
    world.dialogs.cautionAnswers = {CautionAnswer::Action};
    QTest::mouseClick(&window.kwrite(), Qt::LeftButton);
    world.heartbeat.beat();
    ASSERT_TRUE(world.workspace().replyWaits().replyAwaited());
    // One tick past the limit makes the awaited reply count as timed out at the next beat.
    world.clock.advance(LayoutTransfer::transferReplyTicks + 1);
    world.heartbeat.beat();
    ASSERT_EQ(world.dialogs.cautionRequests.size(), 1);
    EXPECT_EQ(window.ecount().text(), u"1"_s);
    EXPECT_EQ(spokenErrorCount(window), u"Transfer errors: 1"_s);

    // Restart is under way again; Abort ends it and the next tick stops the wheel.
    world.heartbeat.beat(3);
    QTest::mouseClick(&window.abortButton(), Qt::LeftButton);
    EXPECT_FALSE(world.workspace().replyWaits().replyAwaited());
    world.heartbeat.beat();
    EXPECT_FALSE(window.pwheel().isVisible());
    // After Abort, 1000 more ticks and a beat raise no second caution, because nothing is awaited
    // any more.
    world.clock.advance(1000);
    world.heartbeat.beat();
    EXPECT_EQ(world.dialogs.cautionRequests.size(), 1);

    // A new write starts its count from 0.
    QTest::mouseClick(&window.kwrite(), Qt::LeftButton);
    // The count is reset by the click itself, before any beat.
    EXPECT_EQ(window.ecount().text(), u"0"_s);
    EXPECT_EQ(spokenErrorCount(window), u"Transfer errors: 0"_s);
}

TEST(TransferControls, VerifyTurnsTheWheelAndItsResultOffersAWriteAgain)
{
    TestWorld world;
    MainWindow &window = world.start();
    world.heartbeat.beat();
    ASSERT_TRUE(world.selectSilentUnit());
    loadLayoutRows(world.workspace(), {oneStem});
    EXPECT_EQ(window.kverify().text(), u"Verify"_s);
    // Beside "Write", before "Abort".
    EXPECT_GT(window.kverify().x(), window.kwrite().x());
    // Comparing x positions checks that Verify lies between Write and Abort.
    EXPECT_LT(window.kverify().x(), window.abortButton().x());

    QTest::mouseClick(&window.kverify(), Qt::LeftButton);
    EXPECT_FALSE(window.kverify().isEnabled());
    // The unit answers every request with nothing it holds.
    for (int beat = 0; beat < 400 && world.workspace().transfer().running(); ++beat) {
        world.answerForSilentUnit();
        world.heartbeat.beat();
        // By the fourth beat the wheel must be showing for a verify, as it does for a write.
        if (beat == 3) {
            EXPECT_TRUE(window.pwheel().isVisible());
        }
    }
    ASSERT_FALSE(world.workspace().transfer().running());
    EXPECT_TRUE(window.kverify().isEnabled());
    ASSERT_NE(window.verifyResult(), nullptr);
    EXPECT_TRUE(window.verifyResult()->isVisible());
    const auto *table = window.verifyResult()->findChild<QTableWidget *>();
    ASSERT_NE(table, nullptr);
    // The result table has four rows for the fields the silent unit did not return. Column 1 and
    // column 3 of the first row show the stem "Dx", and column 4 is empty.
    EXPECT_EQ(table->rowCount(), 4) << "name, start, length and tracks are missing";
    EXPECT_EQ(table->item(0, 1)->text(), u"Dx"_s);
    EXPECT_EQ(table->item(0, 3)->text(), u"Dx"_s);
    EXPECT_EQ(table->item(0, 4)->text(), QString());
    // Verifying leaves the layout itself untouched: it still holds one row.
    EXPECT_EQ(world.workspace().stemTable().rowCount(), 1);
    // The verdict says what it rests on: what a read cannot tell is named.
    const auto *compared = window.verifyResult()->findChild<QLabel *>(u"compared"_s);
    ASSERT_NE(compared, nullptr);
    EXPECT_EQ(compared->text(), u"Compared: Name, Start Track, Len, tracks, S.Safe, P.Mast. The "
                                "stem slots, the links and \"Two Protools\" are not read back."_s);

    auto *writeAgain = window.verifyResult()->findChild<QPushButton *>(u"writeagain"_s);
    ASSERT_NE(writeAgain, nullptr);
    // The write-again button starts a new transfer whose purpose is Write.
    QTest::mouseClick(writeAgain, Qt::LeftButton);
    EXPECT_TRUE(world.workspace().transfer().running());
    EXPECT_EQ(world.workspace().transfer().purpose(), LayoutTransfer::Purpose::Write);
    // qWaitFor runs the event loop until the condition holds or its timeout passes, so a result
    // dialog that is removed only once events are processed still counts.
    EXPECT_TRUE(QTest::qWaitFor([&window] { return window.verifyResult() == nullptr; }));
}

// The box starts unchecked. One click stores true under verifyafterwrite in the settings and also
// turns on the verifier's afterWrite flag.
TEST(TransferControls, VerifyAfterWriteIsKeptInTheSettings)
{
    TestWorld world;
    MainWindow &window = world.start();
    EXPECT_FALSE(window.verifyAfterWrite().isChecked());
    window.verifyAfterWrite().click();
    EXPECT_TRUE(world.config.getbool(u"verifyafterwrite"_s));
    EXPECT_TRUE(world.workspace().verifier().afterWrite());
}

} // namespace
