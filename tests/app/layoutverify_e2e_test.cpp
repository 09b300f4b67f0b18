#include "protocol/writtenlayout.h"
#include "tests/app/layouttransferworld.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// An object stem on the second port with its continuation rows, beside a 5.1 stem whose
// name is longer than the eight characters a unit keeps.
const QStringList objectsAndSurround{
    u"Dialogue\tDialogue51\tStem 1\tStem 2\t2\tL,C,R,Ls,Rs,LFE\t5.1\t6\t1\t\t\tO/P#1"_s,
    u"Objects\tOb\tStem 2\tStem 1\t0\tO1,O2,O3,O4,O5,O6,O7,O8,O9,O10,O11,O12,O13,O14,"
    "O15,O16\tO\t40\t1\tS.Safe\t\tO/P#2 (I/P)"_s,
    u"* Objects *\tOb1\tStem 3\tStem 3\t6\t\t\t16\t17\t\tPM\tO/P#2 (I/P)"_s,
    u"* Objects *\tOb2\tStem 4\tStem 4\t6\t\t\t8\t33\t\tPM\tO/P#2 (I/P)"_s};

class LayoutVerifyEndToEnd : public LayoutTransferEndToEnd
{
protected:
    LayoutVerifyEndToEnd() : verdicts(&workspace.verifier(), &LayoutVerifier::verified) {}

    void write(const QStringList &rows, bool twoPorts)
    {
        load(rows, twoPorts);
        workspace.kwrite();
        ASSERT_TRUE(dialogs.messages.isEmpty()) << qPrintable(dialogs.messages.join(u'\n'));
        ASSERT_TRUE(runTransfer());
    }

    // The verdicts of the one verify that ended.
    QList<UnitVerdict> verdictsGiven()
    {
        EXPECT_EQ(verdicts.size(), 1);
        return verdicts.isEmpty() ? QList<UnitVerdict>()
                                  : verdicts.first().first().value<QList<UnitVerdict>>();
    }

    QSignalSpy verdicts;
};

TEST_F(LayoutVerifyEndToEnd, ACleanWriteVerifiesWithContinuationRowsAndCutNames)
{
    addUnit(u"127.0.0.2"_s, true);
    discover(1, 0);
    write(objectsAndSurround, true);
    const QString tableBefore = workspace.stemTable().cell(0, StemTableModel::t_name);

    workspace.kverify();
    EXPECT_TRUE(workspace.verifier().running());
    ASSERT_TRUE(runTransfer());

    EXPECT_FALSE(workspace.verifier().running());
    const QList<UnitVerdict> given = verdictsGiven();
    ASSERT_EQ(given.size(), 1);
    EXPECT_EQ(given.first().unit, u"Unit #1 (SimUnit, 127.0.0.2)"_s);
    EXPECT_TRUE(given.first().differences.isEmpty());
    // What the unit holds, cut to its eight characters, is what was compared.
    EXPECT_EQ(workspace.verifier().unitTable(0).cell(0, StemTableModel::t_name), u"Dialogue"_s);
    EXPECT_EQ(workspace.verifier().unitTable(0).rowCount(), 4);
    EXPECT_EQ(workspace.stemTable().rowCount(), 4) << "the user's table is never read into";
    EXPECT_EQ(workspace.stemTable().cell(0, StemTableModel::t_name), tableBefore);
}

TEST_F(LayoutVerifyEndToEnd, ALostTrackNameIsReportedWithItsRowAndColumn)
{
    SimulatedUnit &unit = addUnit(u"127.0.0.2"_s, true);
    discover(1, 0);
    write(musicAndEffects, false);
    // Track 3 is the effects stem's "L".
    unit.setTrackName(2, QByteArray());

    workspace.kverify();
    ASSERT_TRUE(runTransfer());

    const QList<UnitVerdict> given = verdictsGiven();
    ASSERT_EQ(given.size(), 1);
    EXPECT_EQ(given.first().differences,
              (QList<LayoutDifference>{{2, u"Fx"_s, u"tracks"_s, u"L,R"_s, u"R"_s}}));
}

// The units on the network, all of them selected by the discovery.
struct SelectedUnits
{
    const char *name;
    bool slave;

    friend void PrintTo(const SelectedUnits &units, std::ostream *out) { *out << units.name; }
};

class LayoutVerifyOfSelectedUnits : public LayoutVerifyEndToEnd,
                                    public ::testing::WithParamInterface<SelectedUnits>
{
};

// Both units are read at once: every request reaches each selected unit exactly once,
// from the first step on, and each reply counts only for the unit that sent it, so the
// slave's spoiled name shows in its verdict alone.
TEST_P(LayoutVerifyOfSelectedUnits, EachUnitGetsTheReadsRequestsOnceAndKeepsItsOwnReplies)
{
    const bool withSlave = GetParam().slave;
    SimulatedUnit &master = addUnit(u"127.0.0.2"_s, true);
    SimulatedUnit *slave = withSlave ? &addUnit(u"127.0.0.3"_s, false) : nullptr;
    discover(1, withSlave ? 1 : 0);
    write(fullLayout(), true);
    if (slave)
        slave->setTrackName(0, "Lost");
    const int masterBefore = master.messagesReceived();
    const int slaveBefore = slave ? slave->messagesReceived() : 0;

    workspace.kverify();
    // The first request reaches both units in the same step.
    for (int beat = 0; beat < 10 && master.messagesReceived() == masterBefore; ++beat) {
        heartbeat.beat();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !workspace.replyWaits().replyAwaited(); }));
        clock.advance(3);
    }
    EXPECT_EQ(master.messagesReceived() - masterBefore, 1);
    if (slave) {
        EXPECT_EQ(slave->messagesReceived() - slaveBefore, 1) << "read beside the master";
    }
    ASSERT_TRUE(runTransfer());

    const auto requests = int(WrittenLayout::readRequests().size());
    EXPECT_EQ(master.messagesReceived() - masterBefore, requests);
    if (slave) {
        EXPECT_EQ(slave->messagesReceived() - slaveBefore, requests);
    }
    QList<UnitVerdict> expected{{u"Unit #1 (SimUnit, 127.0.0.2)"_s, {}}};
    if (slave)
        expected.append({u"Unit #2 (SimUnit, 127.0.0.3)"_s,
                         {{1, u"S1"_s, u"tracks"_s, u"L1,R1"_s, u"Lost,R1"_s}}});
    const QList<UnitVerdict> given = verdictsGiven();
    ASSERT_EQ(given.size(), expected.size());
    for (qsizetype index = 0; index < given.size(); ++index) {
        EXPECT_EQ(given.at(index).unit, expected.at(index).unit);
        EXPECT_EQ(given.at(index).differences, expected.at(index).differences);
    }
}

INSTANTIATE_TEST_SUITE_P(Units, LayoutVerifyOfSelectedUnits,
                         ::testing::Values(SelectedUnits{"Pair", true},
                                           SelectedUnits{"MasterAlone", false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(LayoutVerifyEndToEnd, VerifyAfterWriteReadsThePairOnceTheWriteEnds)
{
    addUnit(u"127.0.0.2"_s, true);
    // The slave answers late: each of its replies still counts for its own table.
    addUnit(u"127.0.0.3"_s, false, FaultConfig{.delayMs = 20});
    discover(1, 1);
    workspace.verifier().setAfterWrite(true);
    load(musicAndEffects, false);
    workspace.kwrite();
    ASSERT_TRUE(runTransfer());

    const QList<UnitVerdict> given = verdictsGiven();
    ASSERT_EQ(given.size(), 2);
    EXPECT_TRUE(given.at(0).differences.isEmpty());
    EXPECT_TRUE(given.at(1).differences.isEmpty());
    EXPECT_TRUE(config.getbool(QString::fromLatin1(LayoutVerifier::afterWriteKey)));
}

TEST_F(LayoutVerifyEndToEnd, ASilentUnitEndsInTheRestartQuestionAndRestartReadsAgain)
{
    // Nothing written: the unit holds no layout, and the fifth request goes unanswered.
    SimulatedUnit &unit = addUnit(u"127.0.0.2"_s, true, FaultConfig{.dropNth = 5});
    discover(1, 0);
    load(musicAndEffects, false);
    dialogs.cautionAnswers = {CautionAnswer::Action};
    workspace.kverify();
    for (int beat = 0; beat < 10; ++beat) {
        heartbeat.beat();
        if (!QTest::qWaitFor([&] { return !workspace.replyWaits().replyAwaited(); }, 300))
            break;
        clock.advance(3);
    }
    clock.advance(LayoutTransfer::transferReplyTicks + 1);
    heartbeat.beat();
    ASSERT_EQ(dialogs.cautionRequests.size(), 1);
    EXPECT_EQ(dialogs.cautionRequests.first().message,
              QString::fromLatin1(LayoutTransfer::timeoutMessage));
    EXPECT_TRUE(workspace.verifier().running());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !workspace.replyWaits().replyAwaited(); }));
    ASSERT_TRUE(runTransfer());

    EXPECT_EQ(unit.layout().summary(), QStringList{u"no layout held"_s})
        << "a verify writes nothing";
    const QList<UnitVerdict> given = verdictsGiven();
    ASSERT_EQ(given.size(), 1);
    // Every cell the three rows fill: names, starts, lengths, tracks and three marks.
    EXPECT_EQ(given.first().differences.size(), 3 * 4 + 3);
    EXPECT_EQ(workspace.stemTable().rowCount(), 3);
}

TEST_F(LayoutVerifyEndToEnd, AbortStopsTheVerifyWithoutAVerdict)
{
    addUnit(u"127.0.0.2"_s, true);
    addUnit(u"127.0.0.3"_s, false);
    discover(1, 1);
    load(musicAndEffects, false);
    workspace.kverify();
    heartbeat.beat();
    ASSERT_TRUE(workspace.verifier().running());
    workspace.transfer().abort();

    EXPECT_FALSE(workspace.verifier().running());
    EXPECT_FALSE(workspace.transfer().running());
    EXPECT_TRUE(verdicts.isEmpty());
}

// The unit still answers the request in flight when the verify is aborted: its reply
// belongs to the verify, not to the user's table, which has changed since the write.
TEST_F(LayoutVerifyEndToEnd, AReplyThatComesAfterAnAbortLeavesTheUsersTableAlone)
{
    addUnit(u"127.0.0.2"_s, true);
    discover(1, 0);
    write(objectsAndSurround, true);
    const StemTableModel &table = workspace.stemTable();
    QStringList before;
    for (int row = 0; row < table.rowCount(); ++row)
        before.append(table.getrow(row));
    // The user's change after the write.
    QStringList fields = before.first().split(u'\t');
    fields[StemTableModel::t_name] = u"Renamed"_s;
    before.first() = fields.join(u'\t');
    loadLayoutRows(workspace, before, workspace.layout().cbop2());

    // The unit answers late, so that the reply comes after the abort.
    units.front()->setFaults(FaultConfig{.delayMs = 200});
    const int received = units.front()->messagesReceived();
    workspace.kverify();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        heartbeat.beat();
        return units.front()->messagesReceived() > received;
    }));
    workspace.transfer().abort();
    QTest::qWait(500);

    QStringList after;
    for (int row = 0; row < table.rowCount(); ++row)
        after.append(table.getrow(row));
    EXPECT_EQ(after, before);
    EXPECT_EQ(workspace.history().undoText(), u"Load layout.zrt"_s);
}

TEST_F(LayoutVerifyEndToEnd, WithoutAUnitTheVerifySaysNotSelected)
{
    load(musicAndEffects, false);
    workspace.kverify();
    EXPECT_EQ(dialogs.messages, QStringList{u"Not Selected"_s});
    EXPECT_FALSE(workspace.verifier().running());
    EXPECT_FALSE(workspace.transfer().running());
}

} // namespace
