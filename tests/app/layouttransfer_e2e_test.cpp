/*
 * Drives whole layout writes, reads and timeouts end to end against simulated units on loopback,
 * through the LayoutTransferEndToEnd fixture. Each test adds units and discovers them. It then
 * loads tab-separated layout rows and starts a write, read or connection test. After that it beats
 * the heartbeat by hand, advancing the fake clock between beats, until the transfer is idle or a
 * reply is missing. Results are checked from three sides: the hex lines the traffic monitor logged
 * as sent, the messages and layout each simulated unit holds, and the program's own state such as
 * restart questions, error counts and undo history. LossyNetwork pairs an obedient master with a
 * misbehaving slave and adds a driver loop that lets lost replies time out and answers each
 * restart question.
 */
#include "protocol/v2sr.h"
#include "tests/app/layouttransferworld.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST_F(LayoutTransferEndToEnd, TheTwelveTrackExampleReachesTheUnitByteForByte)
{
    // The second argument makes this unit the master; discover(1, 0) then waits until the device
    // table lists one master and no slave.
    SimulatedUnit &unit = addUnit(u"127.0.0.2"_s, true);
    discover(1, 0);
    // One row of twelve tracks starting at track 1; false keeps the layout on the first port only.
    load({u"Dialogue\tDx\tStem 1\t\t1\tA,B,C,D,E,F,G,H,I,J,K,L\tUser\t12\t1\t\t\tO/P#1"_s}, false);
    workspace.kwrite();
    // runTransfer gives false as soon as a reply fails to come within its wait, so a stalled write
    // stops here instead of comparing a partial log.
    ASSERT_TRUE(runTransfer());

    // The opening and the first per-track lines are literal; the lines for names and letters are
    // built below and completed by v2sr::appendsum, then rendered as spaced upper-case hex, the
    // form sent() returns.
    QStringList expected{u"C0 4A 0A"_s,
                         u"03 B1 02 18 00 CE"_s,
                         u"C0 40 00"_s,
                         u"C9 43 00 01 02 03 04 05 06 07 08 30"_s,
                         u"C9 43 08 09 0A 0B 0C 00 00 00 00 3E"_s,
                         u"C9 47 00 01 00 00 00 00 00 00 00 11"_s,
                         u"C9 47 08 00 00 00 00 00 00 00 00 18"_s,
                         u"C9 48 00 00 00 00 00 00 00 00 00 11"_s,
                         u"C9 48 08 00 00 00 00 00 00 00 00 19"_s};
    // One message per entry 0..11, each carrying the row's name padded with spaces to eight
    // characters: "Dx" plus six spaces.
    for (int entry = 0; entry < 12; ++entry) {
        QByteArray message = QByteArray::fromHex("C941") + char(entry) + "Dx      ";
        v2sr::appendsum(message);
        expected.append(QString::fromLatin1(message.toHex(' ').toUpper()));
    }
    // One message per entry with that entry's single letter, 'A' + entry, padded to eight
    // characters, so entry 0 gives 'A' and entry 11 gives 'L'.
    for (int entry = 0; entry < 12; ++entry) {
        QByteArray message = QByteArray::fromHex("C942") + char(entry) +
                             QByteArray(1, char('A' + entry)) + "       ";
        v2sr::appendsum(message);
        expected.append(QString::fromLatin1(message.toHex(' ').toUpper()));
    }
    // Two message kinds at offsets 0, 8 and 16, each followed by eight zero bytes: six messages in
    // all.
    for (const char *kind : {"C944", "C945"}) {
        for (const int offset : {0, 8, 16}) {
            QByteArray message = QByteArray::fromHex(kind) + char(offset) + QByteArray(8, '\0');
            v2sr::appendsum(message);
            expected.append(QString::fromLatin1(message.toHex(' ').toUpper()));
        }
    }
    expected += {u"C9 49 00 00 00 00 00 00 00 00 00 12"_s, u"C9 49 08 00 00 00 00 00 00 00 00 1A"_s,
                 u"C0 46 06"_s};
    // sent() keeps outgoing lines only, oldest first, so this checks the content and the order of
    // every message of the write.
    EXPECT_EQ(sent(), expected);
    // The unit's count equal to the log's size ties what was logged to what the unit actually took
    // in.
    EXPECT_EQ(unit.messagesReceived(), expected.size());
    EXPECT_EQ(unit.layout().summary().first(),
              u"row 1 \"Dx\": tracks 1,2,3,4,5,6,7,8,9,10,11,12 (A,B,C,D,E,F,G,H,I,J,K,L)"_s);
    // runTransfer stops right after the beat that made the transfer idle, so the wheel is still
    // shown until one more beat.
    EXPECT_TRUE(workspace.transfer().wheelShown());
    heartbeat.beat();
    EXPECT_FALSE(workspace.transfer().wheelShown()) << "the next idle tick hides the wheel";
}

TEST_F(LayoutTransferEndToEnd, AMasterSlavePairHoldsTheSameLayoutAndEveryStepWaitsForBoth)
{
    SimulatedUnit &master = addUnit(u"127.0.0.2"_s, true);
    // The slave answers late: the next message must wait for it too.
    SimulatedUnit &slave = addUnit(u"127.0.0.3"_s, false, FaultConfig{.delayMs = 5});
    discover(1, 1);
    load(musicAndEffects, false);
    workspace.kwrite();
    ASSERT_TRUE(runTransfer());

    // Both counts equal to the log show the pair received the whole sequence, despite the slave's
    // 5 ms delay on each reply.
    const int messages = int(sent().size());
    EXPECT_EQ(master.messagesReceived(), messages);
    EXPECT_EQ(slave.messagesReceived(), messages);
    EXPECT_EQ(master.layout().summary(), slave.layout().summary());
    // mid(0, 3) takes just the three stem rows; the full summaries were already compared between
    // the units above.
    EXPECT_EQ(
        master.layout().summary().mid(0, 3),
        (QStringList{u"row 1 \"Mx\": tracks 1,2 (L,R)"_s, u"row 2 \"Fx\": tracks 3,4 (L,R), safe"_s,
                     u"row 3 \"Comp\": tracks 5,6,7 (L,C,R), safe, print master"_s}));
}

TEST_F(LayoutTransferEndToEnd, ObjectStemsContinuationRowsAndBothPortsArriveWhole)
{
    SimulatedUnit &unit = addUnit(u"127.0.0.2"_s, true);
    discover(1, 0);
    // true puts the layout on both ports; the object row's 40 tracks continue through the two "*
    // Objects *" rows.
    load({u"Dialogue\tDx\tStem 1\tStem 2\t2\tL,C,R,Ls,Rs,LFE\t5.1\t6\t1\t\t\tO/P#1"_s,
          u"Objects\tOb\tStem 2\tStem 1\t0\tO1,O2,O3,O4,O5,O6,O7,O8,O9,O10,O11,O12,O13,O14,"
          "O15,O16\tO\t40\t1\tS.Safe\t\tO/P#2 (I/P)"_s,
          u"* Objects *\tOb1\tStem 3\tStem 3\t6\t\t\t16\t17\t\tPM\tO/P#2 (I/P)"_s,
          u"* Objects *\tOb2\tStem 4\tStem 4\t6\t\t\t8\t33\t\tPM\tO/P#2 (I/P)"_s},
         true);
    workspace.kwrite();
    // Checked before the transfer so that a rejected load fails with its dialog text, not as a
    // wrong layout later.
    ASSERT_TRUE(dialogs.messages.isEmpty()) << qPrintable(dialogs.messages.join(u'\n'));
    ASSERT_TRUE(runTransfer());

    // Builds the comma-joined numbers first..last, e.g. numbers(129, 132) gives "129,130,131,132".
    const auto numbers = [](int first, int last) {
        QStringList list;
        for (int track = first; track <= last; ++track)
            list.append(QString::number(track));
        return list.join(u',');
    };
    // The 40 object tracks from 129 split 16 + 16 + 8 over rows 2 to 4: 129-144, 145-160, 161-168.
    // Only the first row has names, O1..O16; the continuation rows show empty names, 15 and 7
    // commas for their 16 and 8 tracks.
    QStringList objectNames;
    for (int object = 1; object <= 16; ++object)
        objectNames.append(u"O"_s + QString::number(object));
    // O/P#2's tracks are 128 up; the safe mark covers the whole object stem.
    EXPECT_EQ(unit.layout().summary(),
              (QStringList{
                  u"row 1 \"Dx\": tracks 1,2,3,4,5,6 (L,C,R,Ls,Rs,LFE)"_s,
                  u"row 2 \"Ob\": tracks %1 (%2), safe, continued in row 3"_s.arg(
                      numbers(129, 144), objectNames.join(u',')),
                  u"row 3 \"Ob1\": tracks %1 (%2), safe, print master, continued in row 4"_s.arg(
                      numbers(145, 160), QString(15, u',')),
                  u"row 4 \"Ob2\": tracks %1 (%2), safe, print master"_s.arg(numbers(161, 168),
                                                                             QString(7, u',')),
                  u"unit #1 slots: 1->row 1, 2->row 2, 3->row 3, 4->row 4"_s,
                  u"unit #2 slots: 1->row 2, 2->row 1, 3->row 3, 4->row 4"_s,
                  u"configuration block 2 address 24 = 1"_s,
              }));
    EXPECT_EQ(unit.layout().configuration(2, 24), std::optional<quint8>(1));
    // The one-port write sent this message ending "00 CE"; here it ends "01 CF", beside the
    // configuration value 1 read above.
    EXPECT_TRUE(sent().contains(u"03 B1 02 18 01 CF"_s));
    EXPECT_EQ(sent().last(), u"C0 46 06"_s);
}

TEST_F(LayoutTransferEndToEnd, ASilentUnitDrawsTheTimeoutAndRestartCompletesTheWrite)
{
    // With dropNth = 6, one reply from this unit never comes, as the loop below finds when its
    // wait runs out.
    SimulatedUnit &unit = addUnit(u"127.0.0.2"_s, true, FaultConfig{.dropNth = 6});
    discover(1, 0);
    load(musicAndEffects, false);
    // The single queued answer, Action, picks Restart for the one question the timeout raises.
    dialogs.cautionAnswers = {CautionAnswer::Action};
    workspace.kwrite();
    // Up to the message whose reply never comes; the clock stands at its sending.
    for (int beat = 0; beat < 10; ++beat) {
        heartbeat.beat();
        // A failed 300 ms wait means the reply is lost; the loop leaves without advancing the
        // clock.
        if (!QTest::qWaitFor([&] { return !workspace.replyWaits().replyAwaited(); }, 300))
            break;
        clock.advance(3);
    }
    ASSERT_TRUE(workspace.replyWaits().replyAwaited());
    // Exactly transferReplyTicks after sending, the beat raises no question; one tick more raises
    // it, so the timeout needs the wait to exceed the limit.
    clock.advance(LayoutTransfer::transferReplyTicks);
    heartbeat.beat();
    EXPECT_TRUE(dialogs.cautionRequests.isEmpty());
    clock.advance(1);
    heartbeat.beat();
    ASSERT_EQ(dialogs.cautionRequests.size(), 1);
    // The timeout is counted once in ecount.
    EXPECT_EQ(workspace.transfer().ecount(), 1);
    EXPECT_EQ(sent().last(), u"C0 4A 0A"_s) << "Restart begins again with the test";
    // The restart sends its first message at once; its reply is awaited before runTransfer drives
    // the rest.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !workspace.replyWaits().replyAwaited(); }));
    ASSERT_TRUE(runTransfer());
    EXPECT_EQ(sent().last(), u"C0 46 06"_s);
    EXPECT_EQ(unit.layout().summary().first(), u"row 1 \"Mx\": tracks 1,2 (L,R)"_s);
}

TEST_F(LayoutTransferEndToEnd, TestWithoutAReplyIsCountedAfterASecondWithoutADialog)
{
    addUnit(u"127.0.0.2"_s, true, FaultConfig{.dropNth = 1});
    discover(1, 0);
    workspace.sendConnectionTest();
    ASSERT_TRUE(QTest::qWaitFor([&] { return units.front()->messagesReceived() == 1; }));
    // A short wait gives a reply, had one been sent, the time to clear the wait.
    QTest::qWait(50);
    ASSERT_TRUE(workspace.replyWaits().replyAwaited());
    // Outside a transfer the limit is idleReplyTicks; one tick past it, the missing reply only
    // adds to the monitor's no-ack count and raises no question.
    clock.advance(LayoutTransfer::idleReplyTicks + 1);
    heartbeat.beat();
    EXPECT_EQ(workspace.trafficMonitor().noAckCount(), 1);
    EXPECT_TRUE(dialogs.cautionRequests.isEmpty());
}

TEST_F(LayoutTransferEndToEnd, AWrittenLayoutReadsBackIntoTheTable)
{
    addUnit(u"127.0.0.2"_s, true);
    discover(1, 0);
    load(musicAndEffects, false);
    workspace.kwrite();
    ASSERT_TRUE(runTransfer());

    // The table as loaded, kept to compare with after undoing the read.
    QStringList loaded;
    for (int row = 0; row < workspace.stemTable().rowCount(); ++row)
        loaded.append(workspace.stemTable().getrow(row));
    workspace.kread();
    ASSERT_TRUE(runTransfer());
    const StemTableModel &table = workspace.stemTable();
    // The read replaces the table with the three rows the unit holds.
    ASSERT_EQ(table.rowCount(), 3);
    // The whole read is one step: undone, the table is the loaded one again.
    LayoutHistory &history = workspace.history();
    EXPECT_EQ(history.undoText(), u"Read from Units"_s);
    history.undo();
    QStringList restored;
    for (int row = 0; row < table.rowCount(); ++row)
        restored.append(table.getrow(row));
    EXPECT_EQ(restored, loaded);
    history.redo();
    const QList<QStringList> expected{
        {u"Mx"_s, u"1"_s, u"2"_s, u"L,R"_s, u""_s, u""_s},
        {u"Fx"_s, u"3"_s, u"2"_s, u"L,R"_s, u"S.Safe"_s, u""_s},
        {u"Comp"_s, u"5"_s, u"3"_s, u"L,C,R"_s, u"S.Safe"_s, u"PM"_s},
    };
    // Only the listed columns are compared with the loaded values; the description column must
    // come back empty.
    for (int row = 0; row < 3; ++row) {
        QStringList cells;
        for (const int column :
             {StemTableModel::t_name, StemTableModel::t_start, StemTableModel::t_len,
              StemTableModel::t_tracks, StemTableModel::t_ssafe, StemTableModel::t_pmast})
            cells.append(table.cell(row, column));
        EXPECT_EQ(cells, expected.at(row)) << row;
        EXPECT_EQ(table.cell(row, StemTableModel::t_desc), QString());
    }
}

// A master that answers every message, beside a slave that misbehaves as told: the
// write must still end with both units holding the same whole layout.
class LossyNetwork : public LayoutTransferEndToEnd
{
protected:
    // Two ports, since fullLayout puts stems 9 to 16 on the second; the load must raise no dialog,
    // or the write would not cover a whole layout.
    void writeFullLayout(FaultConfig slaveFaults)
    {
        master = &addUnit(u"127.0.0.2"_s, true);
        slave = &addUnit(u"127.0.0.3"_s, false, slaveFaults);
        discover(1, 1);
        load(fullLayout(), true);
        workspace.kwrite();
        ASSERT_TRUE(dialogs.messages.isEmpty()) << qPrintable(dialogs.messages.join(u'\n'));
    }

    // Beats until the write has ended, answering every restart question with
    // "Restart"; a reply that does not come lets the clock run out.
    bool runThroughLostReplies(int beats = 5000)
    {
        // Ten Restart answers are queued, so up to ten timeouts in one write can each be answered.
        dialogs.cautionAnswers = QList<CautionAnswer>(10, CautionAnswer::Action);
        for (int beat = 0; beat < beats; ++beat) {
            heartbeat.beat();
            if (!QTest::qWaitFor([&] { return !workspace.replyWaits().replyAwaited(); }, 300)) {
                // One tick past transferReplyTicks lets the next beat time the wait out and raise
                // the restart question.
                clock.advance(LayoutTransfer::transferReplyTicks + 1);
                continue;
            }
            clock.advance(3);
            // running() is checked only after a reply came; 5000 beats with the write still
            // running give false.
            if (!workspace.transfer().running())
                return true;
        }
        return false;
    }

    void expectTheSameWholeLayout() const
    {
        const QStringList held = master->layout().summary();
        // At least one summary line per stem of fullLayout.
        ASSERT_GE(held.size(), 16);
        // Stem 0 passes both stem % 3 and stem % 5, so row 1 carries both the safe and the print
        // master marks, with names L1,R1 from track 1.
        EXPECT_EQ(held.first(), u"row 1 \"S1\": tracks 1,2 (L1,R1), safe, print master"_s);
        EXPECT_EQ(slave->layout().summary(), held);
    }

    SimulatedUnit *master = nullptr;
    SimulatedUnit *slave = nullptr;
};

TEST_F(LossyNetwork, EveryReplyTwiceStillWritesTheWholeLayout)
{
    // duplicate = true makes the slave send each reply twice; no question shows that the doubles
    // never led the write into a timeout.
    writeFullLayout(FaultConfig{.duplicate = true});
    ASSERT_TRUE(runThroughLostReplies());
    EXPECT_TRUE(dialogs.cautionRequests.isEmpty());
    expectTheSameWholeLayout();
}

TEST_F(LossyNetwork, RepliesJustInsideTheTimeoutDrawNoQuestion)
{
    writeFullLayout(FaultConfig{.delayMs = 5});
    for (int beat = 0; beat < 5000 && workspace.transfer().running(); ++beat) {
        heartbeat.beat();
        // Each reply comes on the last tick it may: the wait sees 300 ticks go by.
        clock.advance(LayoutTransfer::transferReplyTicks);
        heartbeat.beat();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !workspace.replyWaits().replyAwaited(); }));
    }
    EXPECT_FALSE(workspace.transfer().running());
    EXPECT_TRUE(dialogs.cautionRequests.isEmpty());
    // No timeout was counted in ecount.
    EXPECT_EQ(workspace.transfer().ecount(), 0);
    expectTheSameWholeLayout();
}

TEST_F(LossyNetwork, ASlaveThatLosesAReplyIsWrittenWholeThroughTheRestart)
{
    // One lost slave reply must draw exactly one question and one counted error, and the restart
    // still leaves both units with the same layout.
    writeFullLayout(FaultConfig{.dropNth = 40});
    ASSERT_TRUE(runThroughLostReplies());
    EXPECT_EQ(dialogs.cautionRequests.size(), 1);
    EXPECT_EQ(workspace.transfer().ecount(), 1);
    expectTheSameWholeLayout();
}

} // namespace
