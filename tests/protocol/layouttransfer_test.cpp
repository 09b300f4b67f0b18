/*
 * Drives LayoutTransfer, the state machine that writes, reads or verifies the stem layout one
 * message per Timer() call. The fixture joins it to a RecordingSender, which keeps each message
 * and marks a reply awaited until answer(), a ManualTickClock that the tests move past
 * transferReplyTicks to make a wait time out, and ScriptedDialogs, which records messages and
 * gives scripted answers to the restart question. Expected traffic is built from framed(),
 * message(), stemNames(), trackNames() and tail(), all checksummed with v2sr::appendsum, and
 * compared message by message with what was sent.
 */
#include "editor/stemlayout.h"
#include "monitor/trafficmonitor.h"
#include "platform/timerheartbeat.h"
#include "protocol/deviceprotocol.h"
#include "protocol/layouttransfer.h"
#include "protocol/messagesender.h"
#include "protocol/v2sr.h"
#include "protocol/writtenlayout.h"
#include "settings/configstore.h"
#include "tests/support/manualtickclock.h"
#include "tests/support/scripteddialogs.h"

#include <QEventLoop>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Sends as the real path does as far as the transfer can tell: every message waits for
// the unit's answer, which the test gives with answer().
class RecordingSender final : public MessageSender
{
public:
    // Without a route the message is neither kept nor awaited and false is returned, which is how
    // a test makes a send fail.
    bool v2write(const QByteArray &message) override
    {
        if (!route)
            return false;
        sent.append(message);
        // Set by every send; it stays set until answer() or forgetReplies(), and the transfer
        // sends nothing more while it is set.
        m_awaited = true;
        return true;
    }
    bool hasRoute() const override { return route; }
    // The name is given only while there is a route; the restart tests change it to see which way
    // a restart reports.
    QString routeName() const override { return route ? name : QString(); }
    bool replyAwaited() const override { return m_awaited; }
    // Called by the transfer itself: abort and a lost port leave no reply awaited.
    void forgetReplies() override { m_awaited = false; }
    // Plays the unit's answer, so the next Timer() call may send.
    void answer() { m_awaited = false; }
    QList<QByteArray> sent;
    // Whether a unit can be reached; a test takes it away to lose the route.
    bool route = true;
    QString name = u"the network to the master at 127.0.0.2"_s;

private:
    bool m_awaited = false;
};

QByteArray framed(const char *hex, QByteArrayView text = {})
{
    QByteArray message = QByteArray::fromHex(hex) + text.toByteArray();
    v2sr::appendsum(message);
    return message;
}

// Used for the all-zero payloads of tail().
QByteArray repeated(int count, char byte)
{
    return QByteArray(count, byte);
}

class LayoutTransferTest : public ::testing::Test
{
protected:
    // A stem of `tracks` tracks from track 1 on O/P#1, slot 1 on unit #1, its track
    // names T1, T2, ...
    void addStem(const QString &name, int tracks, const QString &port = u"O/P#1"_s)
    {
        QStringList trackNames;
        for (int track = 1; track <= tracks; ++track)
            trackNames.append(u"T"_s + QString::number(track));
        StemTableModel &table = layout.table();
        const int row = table.appendRow();
        table.setCell(row, StemTableModel::t_name, name);
        table.setCell(row, StemTableModel::t_vk1, u"1"_s);
        table.setCell(row, StemTableModel::t_tracks, trackNames.join(u','));
        table.setCell(row, StemTableModel::t_len, QString::number(tracks));
        table.setCell(row, StemTableModel::t_start, u"1"_s);
        table.setCell(row, StemTableModel::t_port, port);
    }

    // Beats until the transfer is idle again, answering every message at once; the
    // messages it sent.
    QList<QByteArray> runAnswered(int limit = 2000)
    {
        for (int beat = 0; beat < limit; ++beat) {
            transfer.Timer();
            clock.advance(3);
            sender.answer();
            if (transfer.state() == LayoutTransfer::State::Idle)
                break;
        }
        return sender.sent;
    }

    // Declaration order is construction order: the folder before the store that uses its path, the
    // sender and monitor before the protocol, and the transfer last, as it holds all the others.
    QTemporaryDir folder;
    ConfigStore config{folder.path()};
    StemLayout layout{config};
    RecordingSender sender;
    TrafficMonitor monitor;
    DeviceProtocol protocol{monitor, sender};
    ManualTickClock clock;
    ScriptedDialogs dialogs;
    LayoutTransfer transfer{layout, sender, protocol, monitor, clock, dialogs};
};

// What a write of one 12-track stem on O/P#1 sends, up to the stem-name lists.
QList<QByteArray> twelveTrackHead()
{
    // A connection test, the configuration write and one further fixed message, then the track
    // bytes 01 to 0C in two 8-byte blocks, the slot-1 map with 01 for row 0 and an empty second
    // slot map, each block behind its offset byte.
    return {
        framed("C04A"),
        framed("03B1021800"),
        framed("C040"),
        framed("C943 00 0102030405060708"),
        framed("C943 08 090A0B0C00000000"),
        framed("C947 00 0100000000000000"),
        framed("C947 08 0000000000000000"),
        framed("C948 00 0000000000000000"),
        framed("C948 08 0000000000000000"),
    };
}

// A message of the bytes given in hexadecimal, then `more`, with its checksum.
QByteArray message(const char *hex, const QByteArray &more)
{
    // Like framed(), but the tail is given as bytes, so it can begin with a computed index byte.
    QByteArray bytes = QByteArray::fromHex(hex) + more;
    v2sr::appendsum(bytes);
    return bytes;
}

// One message per entry, its first byte the entry plus `offset`; O/P#2's entries start at 128.
QList<QByteArray> stemNames(int count, int offset, const char *name)
{
    QList<QByteArray> messages;
    for (int entry = 0; entry < count; ++entry)
        messages.append(message("C941", char(entry + offset) + QByteArray(name)));
    return messages;
}

// Names match addStem's T1, T2, ... padded with blanks to 8 bytes.
QList<QByteArray> trackNames(int count, int offset)
{
    QList<QByteArray> messages;
    for (int entry = 0; entry < count; ++entry)
        messages.append(
            message("C942", char(entry + offset) +
                                (u"T"_s + QString::number(entry + 1)).toLatin1().leftJustified(8)));
    return messages;
}

// The safe and print-master bitmaps and the links of a layout without marks or
// continuation rows.
QList<QByteArray> tail()
{
    QList<QByteArray> messages;
    // Three 8-byte blocks, at 0, 8 and 16, for each bitmap: O/P#1's 128 tracks and O/P#2's 64.
    for (const char *kind : {"C944", "C945"}) {
        for (const int offset : {0, 8, 16})
            messages.append(message(kind, char(offset) + repeated(8, 0)));
    }
    // Two link blocks, at rows 0 and 8.
    for (const int offset : {0, 8})
        messages.append(message("C949", char(offset) + repeated(8, 0)));
    return messages;
}

// Head, 12 stem names, 12 track names, tail and one closing message, in this order.
TEST_F(LayoutTransferTest, ATwelveTrackStemIsWrittenMessageByMessage)
{
    addStem(u"Dialogue"_s, 12);
    transfer.kwrite(false);
    const QList<QByteArray> sent = runAnswered();

    QList<QByteArray> expected = twelveTrackHead();
    expected += stemNames(12, 0, "Dialogue");
    expected += trackNames(12, 0);
    expected += tail();
    expected.append(framed("C046"));
    ASSERT_EQ(sent.size(), expected.size());
    for (qsizetype index = 0; index < sent.size(); ++index)
        EXPECT_EQ(sent.at(index).toHex(' '), expected.at(index).toHex(' ')) << index;
    EXPECT_EQ(transfer.state(), LayoutTransfer::State::Idle);
    // A write with every message answered counts no error.
    EXPECT_EQ(transfer.ecount(), 0);
}

TEST_F(LayoutTransferTest, WithTwoProtoolsThePort2ListsAndTheFinalConfigurationWriteFollow)
{
    addStem(u"Dialogue"_s, 12);
    addStem(u"Music"_s, 2, u"O/P#2 (I/P)"_s);
    layout.table().setCell(1, StemTableModel::t_vk1, u"2"_s);
    layout.setCbop2(true);
    transfer.kwrite(false);
    const QList<QByteArray> sent = runAnswered();

    // Row 1's track block goes at offset 0x10 (row × 16), right after row 0's two blocks.
    QList<QByteArray> expected = twelveTrackHead();
    // The second row: tracks 1 and 2 of O/P#2 are 129 and 130.
    expected.insert(5, framed("C943 10 8182000000000000"));
    // Row 1 names slot 2, so the slot-1 map now holds 01 for row 0 and 02 for row 1.
    expected[6 + 0] = framed("C947 00 0102000000000000");
    expected += stemNames(12, 0, "Dialogue");
    expected += stemNames(2, 128, "Music   ");
    expected += trackNames(12, 0);
    expected += trackNames(2, 128);
    expected += tail();
    // With the second port on, the configuration frame is sent again, its last byte now 01, before
    // the closing message.
    expected.append(framed("03B1021801"));
    expected.append(framed("C046"));
    ASSERT_EQ(sent.size(), expected.size());
    for (qsizetype index = 0; index < sent.size(); ++index)
        EXPECT_EQ(sent.at(index).toHex(' '), expected.at(index).toHex(' ')) << index;
}

TEST_F(LayoutTransferTest, NameListsThatAreEmptyAreSkippedAndPort2FollowsAlone)
{
    addStem(u"Music"_s, 2, u"O/P#2 (I/P)"_s);
    layout.setCbop2(true);
    transfer.kwrite(false);
    QList<QByteArray> names;
    for (const QByteArray &sent : runAnswered()) {
        // Only the stem-name and track-name messages are kept, to show O/P#1's empty lists add
        // nothing.
        if (sent.startsWith(QByteArray::fromHex("C941")) ||
            sent.startsWith(QByteArray::fromHex("C942")))
            names.append(sent);
    }
    QList<QByteArray> expected = stemNames(2, 128, "Music   ");
    expected += trackNames(2, 128);
    EXPECT_EQ(names, expected);
}

TEST_F(LayoutTransferTest, ARowWithoutTracksSendsNothingOnItsTick)
{
    addStem(u"Dx"_s, 2);
    addStem(u"Empty"_s, 0);
    addStem(u"Fx"_s, 2);
    // Names, but a length of none: the row is a stem whose tracks are all elsewhere.
    layout.table().setCell(1, StemTableModel::t_tracks, u"A"_s);
    layout.table().setCell(2, StemTableModel::t_start, u"3"_s);
    transfer.kwrite(false);
    ASSERT_TRUE(transfer.running()) << dialogs.messages.join(u'\n').toStdString();
    // Three answered beats send the three fixed messages at the head.
    for (int beat = 0; beat < 3; ++beat) {
        transfer.Timer();
        sender.answer();
    }
    const qsizetype before = sender.sent.size();
    transfer.Timer();
    sender.answer();
    EXPECT_EQ(sender.sent.last(), framed("C943 00 0102000000000000"));
    // Row 1's tick sends nothing, so no reply is awaited and the next tick may go on without an
    // answer.
    transfer.Timer();
    EXPECT_EQ(sender.sent.size(), before + 1) << "the row without tracks sends nothing";
    transfer.Timer();
    // Row 2's block at offset 0x20 holds its tracks 3 and 4, since its start is 3.
    EXPECT_EQ(sender.sent.last(), framed("C943 20 0304000000000000"));
}

TEST_F(LayoutTransferTest, WriteDuringATransferStartsOverWithoutClearingTheWaits)
{
    addStem(u"Dx"_s, 2);
    transfer.kwrite(false);
    for (int beat = 0; beat < 5; ++beat) {
        transfer.Timer();
        sender.answer();
    }
    transfer.Timer();
    ASSERT_TRUE(sender.replyAwaited());
    // The message of the old run is still out; the new run must wait for its answer before it
    // sends its connection test.
    transfer.kwrite(false);
    EXPECT_EQ(transfer.state(), LayoutTransfer::State::ConnectionTest);
    EXPECT_TRUE(sender.replyAwaited());
    sender.answer();
    transfer.Timer();
    EXPECT_EQ(sender.sent.last(), framed("C04A"));
}

TEST_F(LayoutTransferTest, RestartAfterAReadThatTimedOutWritesTheRowsReadSoFar)
{
    // A read empties the table first, so the row added below is a row read so far.
    transfer.kread();
    for (int beat = 0; beat < 3; ++beat) {
        transfer.Timer();
        sender.answer();
    }
    addStem(u"Dx"_s, 2);
    transfer.Timer();
    ASSERT_TRUE(sender.replyAwaited());
    dialogs.cautionAnswers = {CautionAnswer::Action};
    // One tick past the limit times the wait out, and the scripted answer restarts.
    clock.advance(LayoutTransfer::transferReplyTicks + 1);
    transfer.Timer();
    // The restart writes instead of reading: its connection test is out and the state has moved to
    // ClearSecondPort.
    EXPECT_EQ(transfer.state(), LayoutTransfer::State::ClearSecondPort);
    EXPECT_EQ(sender.sent.last(), framed("C04A"));
}

TEST_F(LayoutTransferTest, ATrackNamePhaseEndsAtItsFirstEmptyName)
{
    addStem(u"Fx"_s, 4);
    layout.table().setCell(0, StemTableModel::t_tracks, u"A,B,,D"_s);
    transfer.kwrite(false);
    QList<QByteArray> trackMessages;
    for (const QByteArray &message : runAnswered()) {
        if (message.startsWith(QByteArray::fromHex("C942")))
            trackMessages.append(message);
    }
    ASSERT_EQ(trackMessages.size(), 2);
    // The second message's index byte 01 and "B" padded to 8; after the empty third name neither
    // it nor "D" is sent.
    EXPECT_EQ(trackMessages.at(1).mid(2, 9), QByteArray("\x01"
                                                        "B       ",
                                                        9));
}

TEST_F(LayoutTransferTest, TheCountOfMessagesAdvancesByOneToTheTotalThatIsSent)
{
    // Each case starts a run differently; the loop then checks the same counts for all of them.
    const struct
    {
        const char *what;
        std::function<void()> start;
    } cases[] = {
        {"a write of one stem",
         [this] {
             addStem(u"Dialogue"_s, 12);
             transfer.kwrite(false);
         }},
        {"a write on two ports",
         [this] {
             addStem(u"Dialogue"_s, 16);
             addStem(u"Music"_s, 2, u"O/P#2 (I/P)"_s);
             layout.table().setCell(1, StemTableModel::t_vk1, u"2"_s);
             layout.setCbop2(true);
             transfer.kwrite(false);
         }},
        {"a write with a row without tracks and a track name missing",
         [this] {
             addStem(u"Dx"_s, 4);
             layout.table().setCell(0, StemTableModel::t_tracks, u"A,B,,D"_s);
             addStem(u"Empty"_s, 0);
             layout.table().setCell(1, StemTableModel::t_tracks, u"A"_s);
             addStem(u"Fx"_s, 9);
             layout.table().setCell(2, StemTableModel::t_start, u"5"_s);
             layout.table().setCell(2, StemTableModel::t_vk1, u"2"_s);
             transfer.kwrite(false);
         }},
        {"a read",
         [this] {
             addStem(u"Dx"_s, 2);
             transfer.kread();
         }},
        {"a verify",
         [this] {
             addStem(u"Dx"_s, 2);
             ASSERT_TRUE(transfer.kverify());
         }},
    };
    // The table, the second port and the record of sent messages are reset for each case; the
    // previous case ended with the transfer Idle.
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.what);
        layout.table().removeAllRows();
        layout.setCbop2(false);
        sender.sent.clear();
        testCase.start();
        ASSERT_TRUE(transfer.running()) << dialogs.messages.join(u'\n').toStdString();
        // The total is planned when the run starts, before any message goes out.
        const int total = transfer.messagesTotal();
        EXPECT_EQ(transfer.messagesSent(), 0);
        // The time left is the total times messageMs, e.g. 40 messages give 40 × messageMs.
        EXPECT_EQ(transfer.msLeft(), qint64(total) * LayoutTransfer::messageMs);
        QSignalSpy progress(&transfer, &LayoutTransfer::progressChanged);
        const QList<QByteArray> sent = runAnswered();
        ASSERT_FALSE(transfer.running());
        EXPECT_EQ(total, sent.size()) << "planned as sent";
        // One progress signal per message sent, carrying the count so far, the total and the time
        // left.
        ASSERT_EQ(progress.size(), sent.size());
        for (int index = 0; index < progress.size(); ++index) {
            const QList<QVariant> &counts = progress.at(index);
            EXPECT_EQ(counts.at(0).toInt(), index + 1);
            EXPECT_EQ(counts.at(1).toInt(), total);
            // After message index+1 the messages left are total-index-1, e.g. 39 of 40 after the
            // first.
            EXPECT_EQ(counts.at(2).toLongLong(),
                      qint64(total - index - 1) * LayoutTransfer::messageMs);
        }
        EXPECT_EQ(transfer.messagesSent(), total);
        EXPECT_EQ(transfer.msLeft(), 0);
    }
}

TEST_F(LayoutTransferTest, ARestartCountsTheMessagesAfresh)
{
    addStem(u"Dx"_s, 2);
    transfer.kwrite(false);
    const int total = transfer.messagesTotal();
    transfer.Timer();
    sender.answer();
    transfer.Timer();
    // Two messages are out: the connection test, answered, and the configuration write, still
    // awaited.
    ASSERT_EQ(transfer.messagesSent(), 2);
    dialogs.cautionAnswers = {CautionAnswer::Action};
    clock.advance(LayoutTransfer::transferReplyTicks + 1);
    QSignalSpy progress(&transfer, &LayoutTransfer::progressChanged);
    transfer.Timer();
    // The restart's connection test counts as message 1 of the same total.
    ASSERT_EQ(progress.size(), 1);
    EXPECT_EQ(progress.at(0).at(0).toInt(), 1);
    EXPECT_EQ(progress.at(0).at(1).toInt(), total);
    const qsizetype before = sender.sent.size();
    runAnswered();
    // The messages after the restart plus the one sent on the restart tick make up the whole total
    // again.
    EXPECT_EQ(sender.sent.size() - before + 1, total);
    EXPECT_EQ(transfer.messagesSent(), total);
}

TEST_F(LayoutTransferTest, EachStepWaitsForTheReplyAndOneMessageGoesOutPerTick)
{
    addStem(u"Dx"_s, 2);
    transfer.kwrite(false);
    transfer.Timer();
    ASSERT_EQ(sender.sent.size(), 1);
    for (int beat = 0; beat < 10; ++beat) {
        // Ticks advance the clock by 3 each, well inside the reply wait, so no timeout either.
        clock.advance(3);
        transfer.Timer();
    }
    EXPECT_EQ(sender.sent.size(), 1) << "no step while the reply is awaited";
    sender.answer();
    transfer.Timer();
    ASSERT_EQ(sender.sent.size(), 2);
    EXPECT_EQ(sender.sent.last(), framed("03B1021800"));
    sender.answer();
    transfer.Timer();
    EXPECT_EQ(sender.sent.size(), 3);
    // The third message is unanswered, so this tick sends nothing.
    transfer.Timer();
    EXPECT_EQ(sender.sent.size(), 3);
}

TEST_F(LayoutTransferTest, WriteRefusesAnEmptyTableAndWhatTheMessagesCannotCarry)
{
    // An empty table is refused with a message and no run starts.
    transfer.kwrite(false);
    EXPECT_EQ(dialogs.messages, QStringList{u"No Stems defined"_s});
    EXPECT_EQ(transfer.state(), LayoutTransfer::State::Idle);

    addStem(u"Dx"_s, 2);
    // Slot 17 lies past the 16 slots the slot maps hold, so the row is refused before anything is
    // sent.
    layout.table().setCell(0, StemTableModel::t_vk1, u"17"_s);
    transfer.kwrite(false);
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_TRUE(dialogs.messages.last().startsWith(u"The layout cannot be written to the units:\n"
                                                   "Row 1 (Dx): "_s))
        << qPrintable(dialogs.messages.last());
    EXPECT_EQ(transfer.state(), LayoutTransfer::State::Idle);
    EXPECT_TRUE(sender.sent.isEmpty());
}

TEST_F(LayoutTransferTest, OnTheSerialLineLongTrackNamesAreRefused)
{
    addStem(u"Dx"_s, 2);
    layout.table().setCell(0, StemTableModel::t_tracks, u"Left,Dialogue-L"_s);
    // The argument false writes over the network, where a 10-character track name is accepted.
    transfer.kwrite(false);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << "a datagram carries the name whole";
    // Aborted so that the serial write below is not a restart of a running write.
    transfer.abort();

    transfer.kwrite(true);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages.first(),
              u"The layout cannot be written to the units:\nRow 1 (Dx): the track names "
              "\"Dialogue-L\" are longer than 8 characters, which the serial line cannot "
              "carry."_s);
    EXPECT_EQ(transfer.state(), LayoutTransfer::State::Idle);
}

TEST_F(LayoutTransferTest, NamesWithPlaceholdersAreQuotedAsTheyAre)
{
    // The expected text keeps %1 and %2 as typed, so the names in the message are not read as
    // placeholders.
    addStem(u"D%1x"_s, 2);
    layout.table().setCell(0, StemTableModel::t_tracks, u"Left,Dialog%2-L"_s);
    transfer.kwrite(true);
    EXPECT_EQ(dialogs.messages,
              QStringList{u"The layout cannot be written to the units:\nRow 1 (D%1x): the track "
                          "names \"Dialog%2-L\" are longer than 8 characters, which the serial "
                          "line cannot carry."_s});
}

TEST_F(LayoutTransferTest, ASilentUnitStopsTheWriteAfterFiveSecondsAndRestartBeginsAgain)
{
    addStem(u"Dx"_s, 2);
    transfer.kwrite(false);
    // The second tick sends nothing, as the connection test is unanswered.
    transfer.Timer();
    transfer.Timer();
    ASSERT_EQ(sender.sent.size(), 1);
    dialogs.cautionAnswers = {CautionAnswer::Action};
    // Exactly transferReplyTicks since the send is still within the wait; one tick more is past
    // it.
    clock.advance(LayoutTransfer::transferReplyTicks);
    transfer.Timer();
    EXPECT_TRUE(dialogs.cautionRequests.isEmpty()) << "300 ticks are still within the wait";

    clock.advance(1);
    transfer.Timer();
    ASSERT_EQ(dialogs.cautionRequests.size(), 1);
    const CautionRequest &request = dialogs.cautionRequests.first();
    EXPECT_EQ(request.message, u"Communications error do you want to restart"_s);
    EXPECT_EQ(request.explanation,
              u"Check that this computer is on the Same Subnet as the VK-1/2/3's "_s);
    EXPECT_EQ(request.actionCaption, u"Restart"_s);
    EXPECT_EQ(request.alternateCaption, u"Abort"_s);
    EXPECT_TRUE(request.cancelCaption.isEmpty());
    // The error count rises once per timeout and is not cleared when the restarted run completes.
    EXPECT_EQ(transfer.ecount(), 1);
    // Restart sends the connection test again on the same tick.
    ASSERT_EQ(sender.sent.size(), 2);
    EXPECT_EQ(sender.sent.last(), framed("C04A"));

    const QList<QByteArray> sent = runAnswered();
    EXPECT_EQ(sent.last(), framed("C046"));
    EXPECT_EQ(transfer.ecount(), 1);
}

TEST_F(LayoutTransferTest, AbortStopsAtOnceAndTheNextTickHidesTheWheel)
{
    addStem(u"Dx"_s, 2);
    transfer.kwrite(false);
    for (int beat = 0; beat < 3; ++beat) {
        transfer.Timer();
        sender.answer();
    }
    ASSERT_TRUE(transfer.wheelShown());
    transfer.Timer();
    ASSERT_TRUE(sender.replyAwaited()) << "a message of the write is out";
    transfer.abort();
    // Abort clears the awaited reply, so no timeout can follow.
    EXPECT_FALSE(sender.replyAwaited());
    // The first tick after the abort reports Idle and hides the wheel shown during the run.
    EXPECT_EQ(transfer.Timer(), LayoutTransfer::Tick::Idle);
    EXPECT_FALSE(transfer.wheelShown());
    clock.advance(1000);
    transfer.Timer();
    EXPECT_TRUE(dialogs.cautionRequests.isEmpty());
}

TEST_F(LayoutTransferTest, AnAbortAnswerLeavesTheTransferStopped)
{
    addStem(u"Dx"_s, 2);
    transfer.kwrite(false);
    transfer.Timer();
    dialogs.cautionAnswers = {CautionAnswer::Alternate};
    clock.advance(LayoutTransfer::transferReplyTicks + 1);
    transfer.Timer();
    // The Abort answer stops the run without sending anything further.
    EXPECT_EQ(transfer.state(), LayoutTransfer::State::Idle);
    EXPECT_EQ(sender.sent.size(), 1);
}

TEST_F(LayoutTransferTest, RowsDeletedDuringTheWriteEndTheRowWalk)
{
    for (int stem = 0; stem < 4; ++stem)
        addStem(u"S"_s + QString::number(stem), 2);
    transfer.kwrite(false);
    for (int beat = 0; beat < 5; ++beat) {
        transfer.Timer();
        sender.answer();
    }
    ASSERT_EQ(transfer.state(), LayoutTransfer::State::TrackLists);
    // All rows go away while the row messages are being sent; the write skips the rest of the rows
    // and still ends normally.
    layout.table().removeAllRows();
    const QList<QByteArray> sent = runAnswered();
    EXPECT_EQ(sent.last(), framed("C046"));
    EXPECT_EQ(transfer.state(), LayoutTransfer::State::Idle);
}

TEST_F(LayoutTransferTest, ARestartWithAnEmptyTableEndsWithoutSendingALayout)
{
    transfer.kread();
    transfer.Timer();
    transfer.Timer();
    ASSERT_EQ(sender.sent.size(), 1);
    dialogs.cautionAnswers = {CautionAnswer::Action};
    clock.advance(LayoutTransfer::transferReplyTicks + 1);
    // The read emptied the table, so the restart has no layout to write and stops.
    transfer.Timer();
    EXPECT_EQ(transfer.state(), LayoutTransfer::State::Idle);
    EXPECT_EQ(sender.sent.size(), 1);
}

TEST_F(LayoutTransferTest, AReadSendsEveryRequestInOrder)
{
    addStem(u"Dx"_s, 2);
    transfer.kread();
    // The read empties the table as soon as it starts.
    EXPECT_EQ(layout.table().rowCount(), 0);
    const QList<QByteArray> sent = runAnswered(1000);
    QList<QByteArray> expected;
    // Requests for rows 0 to 15, the row byte being row × 16, then two fixed requests, then one
    // request for each track byte 0 to 255.
    for (int row = 0; row < 16; ++row)
        expected.append(message("C151", QByteArray(1, char(row * 16))));
    expected.append(framed("C053"));
    expected.append(framed("C054"));
    for (int track = 0; track < 256; ++track)
        expected.append(message("C152", QByteArray(1, char(track))));
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(transfer.state(), LayoutTransfer::State::Idle);
    // The wheel stays up after the run ends and goes on the next tick.
    EXPECT_TRUE(transfer.wheelShown()) << "until the next idle tick";
    transfer.Timer();
    EXPECT_FALSE(transfer.wheelShown());
}

TEST_F(LayoutTransferTest, WriteAndReadWithNoUnitToReachSayNotSelectedAndStartNothing)
{
    addStem(u"Dx"_s, 2);
    sender.route = false;
    transfer.kwrite(false);
    transfer.kread();
    EXPECT_EQ(dialogs.messages, (QStringList{u"Not Selected"_s, u"Not Selected"_s}));
    EXPECT_EQ(transfer.state(), LayoutTransfer::State::Idle);
    // With no route the read is refused before it would empty the table.
    EXPECT_EQ(layout.table().rowCount(), 1) << "the read must not empty the table";
    EXPECT_EQ(transfer.Timer(), LayoutTransfer::Tick::Idle);
    EXPECT_TRUE(sender.sent.isEmpty());
}

// However the way to the units goes during a write, the write stops as a timeout does:
// the count rises and the restart question comes, instead of walking on unanswered.
TEST_F(LayoutTransferTest, ALostRouteEndsTheWriteLikeATimeout)
{
    const struct
    {
        const char *name;
        // Beats answered before the route goes.
        int answeredBeats;
    } cases[] = {
        {"the connection test's send fails", 0},
        {"the configuration write's send fails", 1},
        {"a layout message's send fails", 6},
    };
    for (const auto &lost : cases) {
        SCOPED_TRACE(lost.name);
        // Sender, dialogs and table are reset so each case is a fresh write.
        layout.table().removeAllRows();
        addStem(u"Dx"_s, 2);
        sender.sent.clear();
        sender.route = true;
        dialogs.cautionRequests.clear();
        dialogs.cautionAnswers = {CautionAnswer::Alternate};
        transfer.kwrite(false);
        for (int beat = 0; beat < lost.answeredBeats; ++beat) {
            transfer.Timer();
            sender.answer();
        }
        sender.route = false;
        const qsizetype sent = sender.sent.size();
        transfer.Timer();
        EXPECT_EQ(dialogs.cautionRequests.size(), 1);
        // The count is 1 in every case, so each write starts its count from zero.
        EXPECT_EQ(transfer.ecount(), 1);
        EXPECT_EQ(transfer.state(), LayoutTransfer::State::Idle);
        // The failed send is not kept, and after the question is answered with Abort nothing more
        // goes out.
        EXPECT_EQ(sender.sent.size(), sent);
    }
}

// Going on over the network to units an earlier discovery chose would write a layout
// where the user never meant it to go.
TEST_F(LayoutTransferTest, ASerialPortLostMidWriteEndsItWithoutARestartQuestion)
{
    addStem(u"Dx"_s, 2);
    QSignalSpy finished(&transfer, &LayoutTransfer::finished);
    transfer.kwrite(false);
    for (int beat = 0; beat < 6; ++beat) {
        transfer.Timer();
        sender.answer();
    }
    transfer.Timer();
    ASSERT_TRUE(sender.replyAwaited());
    const qsizetype sent = sender.sent.size();
    // A lost port ends the run at once: no reply awaited, finished(false), and the message shown
    // as given.
    transfer.portLost(u"The RS-422 port ttyS0 was lost (gone): the transfer has stopped."_s);
    EXPECT_FALSE(transfer.running());
    EXPECT_FALSE(sender.replyAwaited());
    ASSERT_EQ(finished.size(), 1);
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    EXPECT_EQ(dialogs.messages,
              QStringList{u"The RS-422 port ttyS0 was lost (gone): the transfer has stopped."_s});
    // 400 ticks pass far more than the reply wait, yet no question comes since nothing runs.
    for (int beat = 0; beat < 400; ++beat)
        transfer.Timer();
    EXPECT_TRUE(dialogs.cautionRequests.isEmpty());
    EXPECT_EQ(sender.sent.size(), sent);
    transfer.portLost(u"again"_s);
    EXPECT_EQ(dialogs.messages.size(), 1) << "nothing runs, nothing to end";
}

TEST_F(LayoutTransferTest, ARestartGoesOverTheWayTheUserHasNowAndSaysWhich)
{
    addStem(u"Dx"_s, 2);
    QSignalSpy restarted(&transfer, &LayoutTransfer::restarted);
    dialogs.cautionAnswers = {CautionAnswer::Action, CautionAnswer::Action};
    transfer.kwrite(false);
    transfer.Timer();
    ASSERT_TRUE(sender.replyAwaited());
    // The way to the units changes while the connection test waits.
    sender.name = u"the RS-422 port ttyUSB0"_s;
    clock.advance(LayoutTransfer::transferReplyTicks + 1);
    transfer.Timer();
    ASSERT_EQ(restarted.size(), 1);
    // The restart says which way it now goes through: the route name at the time of the restart.
    EXPECT_EQ(restarted.at(0).at(0).toString(), u"the RS-422 port ttyUSB0"_s);
    EXPECT_TRUE(transfer.running());

    // A verify set out to read one unit: another way would compare another's layout.
    transfer.abort();
    ASSERT_TRUE(transfer.kverify());
    // Ticks at most three times, until a request is out and awaited.
    for (int beat = 0; beat < 3 && !sender.replyAwaited(); ++beat)
        transfer.Timer();
    ASSERT_TRUE(sender.replyAwaited());
    sender.name = u"the network to the master at 127.0.0.3"_s;
    clock.advance(LayoutTransfer::transferReplyTicks + 1);
    transfer.Timer();
    EXPECT_FALSE(transfer.running());
    // No restart is signalled; the verify ends and says which way it had and which it has now.
    EXPECT_EQ(restarted.size(), 1);
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_EQ(dialogs.messages.last(),
              u"The way to the units changed during the verify (the RS-422 port ttyUSB0, now the "
              "network to the master at 127.0.0.3); press Verify again."_s);
}

TEST_F(LayoutTransferTest, ALostEndMessageStillEndsTheWriteLikeATimeout)
{
    addStem(u"Dx"_s, 2);
    transfer.kwrite(false);
    // Every message is answered until the closing message's state is reached.
    for (int beat = 0; beat < 200 && transfer.state() != LayoutTransfer::State::End; ++beat) {
        transfer.Timer();
        sender.answer();
    }
    ASSERT_EQ(transfer.state(), LayoutTransfer::State::End);
    sender.route = false;
    dialogs.cautionAnswers = {CautionAnswer::Alternate};
    // The closing message cannot be sent; the write ends with the question, as a timeout would.
    transfer.Timer();
    EXPECT_EQ(dialogs.cautionRequests.size(), 1);
    EXPECT_EQ(transfer.ecount(), 1);
}

TEST_F(LayoutTransferTest, RestartWithNoUnitToReachSaysNotSelected)
{
    addStem(u"Dx"_s, 2);
    transfer.kwrite(false);
    transfer.Timer();
    sender.route = false;
    dialogs.cautionAnswers = {CautionAnswer::Action};
    clock.advance(LayoutTransfer::transferReplyTicks + 1);
    transfer.Timer();
    // The restart is refused as a new write with no route would be, and the run stops.
    EXPECT_EQ(dialogs.messages, QStringList{u"Not Selected"_s});
    EXPECT_EQ(transfer.state(), LayoutTransfer::State::Idle);
}

// The real question runs an event loop of its own inside the beat that asked it; the
// program's heartbeat does not beat into that beat, so no second question comes and
// nothing is sent until the question is answered.
TEST_F(LayoutTransferTest, TheHeartbeatWhileTheRestartQuestionIsOpenSendsNothing)
{
    addStem(u"Dx"_s, 2);
    transfer.kwrite(false);
    transfer.Timer();
    ASSERT_EQ(sender.sent.size(), 1);
    // A real heartbeat beating every millisecond, not ticks driven by the test.
    TimerHeartbeat heartbeat(std::chrono::milliseconds(1));
    int beats = 0;
    int beatsWhileOpen = -1;
    // Runs while the question is open: a nested event loop for 50 ms, counting the heartbeat beats
    // that arrive meanwhile.
    dialogs.whileCautionOpen = [&] {
        const int before = beats;
        QEventLoop question;
        QTimer::singleShot(50, &question, &QEventLoop::quit);
        question.exec();
        beatsWhileOpen = beats - before;
    };
    dialogs.cautionAnswers = {CautionAnswer::Action};
    clock.advance(LayoutTransfer::transferReplyTicks + 1);
    heartbeat.start([&] {
        ++beats;
        transfer.Timer();
    });
    // Waits up to 5 s for three beats, enough for the question, its answer and a beat after it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return beats >= 3; }, 5000));
    heartbeat.stop();
    EXPECT_EQ(beatsWhileOpen, 0);
    EXPECT_EQ(dialogs.cautionRequests.size(), 1) << "no second question";
    ASSERT_EQ(sender.sent.size(), 2) << "after the question, the restart's first message only";
    EXPECT_EQ(sender.sent.last(), framed("C04A"));
    EXPECT_EQ(transfer.ecount(), 1);
}

TEST_F(LayoutTransferTest, RunningIsAnnouncedWhenATransferStartsAndEnds)
{
    QList<bool> announced;
    QObject::connect(&transfer, &LayoutTransfer::runningChanged,
                     [&announced](bool running) { announced.append(running); });
    addStem(u"Dx"_s, 2);
    transfer.kwrite(false);
    EXPECT_TRUE(transfer.running());
    runAnswered();
    transfer.kread();
    transfer.abort();
    // Each run is announced once as it starts and once as it ends: the write started and
    // completed, the read started and aborted.
    EXPECT_EQ(announced, (QList<bool>{true, false, true, false}));
}

TEST_F(LayoutTransferTest, TheEndOfEveryRunIsAnnouncedOnceWithWhetherItCompleted)
{
    QList<bool> ends;
    QObject::connect(&transfer, &LayoutTransfer::finished,
                     [&ends](bool completed) { ends.append(completed); });
    addStem(u"Dx"_s, 2);
    transfer.kwrite(false);
    runAnswered();
    EXPECT_EQ(ends, QList<bool>{true});

    // Pressed over, aborted, timed out and not restarted.
    transfer.kwrite(false);
    transfer.kwrite(false);
    transfer.abort();
    transfer.abort();
    transfer.kwrite(false);
    transfer.Timer();
    dialogs.cautionAnswers = {CautionAnswer::Alternate};
    clock.advance(LayoutTransfer::transferReplyTicks + 1);
    transfer.Timer();
    // One end for each run: the completed write, then three that did not complete.
    EXPECT_EQ(ends, (QList<bool>{true, false, false, false}));
}

TEST_F(LayoutTransferTest, AVerifyReadsWithTheReadsRequestsLeavesTheTableAndRestartsAsARead)
{
    addStem(u"Dx"_s, 2);
    ASSERT_TRUE(transfer.kverify());
    EXPECT_EQ(transfer.purpose(), LayoutTransfer::Purpose::Verify);
    // A verify cannot start while another run is going, and kverify says so by returning false.
    EXPECT_FALSE(transfer.kverify()) << "not while a transfer runs";
    // A verify sends the read's requests and leaves the table as it was, with its one row.
    EXPECT_EQ(runAnswered(), WrittenLayout::readRequests());
    EXPECT_EQ(layout.table().rowCount(), 1);

    sender.sent.clear();
    // Two ticks send the first request and leave it unanswered, so the clock step below times it
    // out.
    transfer.kverify();
    transfer.Timer();
    transfer.Timer();
    dialogs.cautionAnswers = {CautionAnswer::Action};
    clock.advance(LayoutTransfer::transferReplyTicks + 1);
    transfer.Timer();
    // The restart's first step has run: the read begins again, nothing is written.
    EXPECT_EQ(transfer.state(), LayoutTransfer::State::ReadStemNames);
    // The restart is a read again and keeps the Verify purpose.
    EXPECT_EQ(transfer.purpose(), LayoutTransfer::Purpose::Verify);
}

} // namespace
