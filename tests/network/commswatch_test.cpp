/*
 * Checks CommsWatch, which counts idle ticks since the last message, sends a poll every fifty
 * silent ticks and keeps a connection key lit while messages come in. LinksFixture supplies the
 * watch, the links, the reply waits and idleTick(). Polls are counted from the traffic monitor's
 * log lines, so the monitor must be showing. The last test checks that the same tick also drives
 * the management link's reply timeout.
 */
#include "tests/network/linksfixture.h"

#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

const QByteArray poll = QByteArray::fromHex("001111");

} // namespace

class CommsWatchTest : public LinksFixture
{
protected:
    CommsWatchTest()
    {
        monitor.setShowing(true);
        // A master that never answers: the polls have somewhere to go.
        links.selectUnit(0, {u"127.0.0.2"_s, u"0050C2B4A001"_s, freeUdpPort()});
    }

    // The polls the traffic monitor saw going out.
    int pollsSent()
    {
        monitor.lines().flush();
        int count = 0;
        for (int row = 0; row < monitor.lines().rowCount(); ++row)
            count += monitor.lines().line(row) == u"00 11 11 "_s ? 1 : 0;
        return count;
    }

    void ticks(int count)
    {
        for (int tick = 0; tick < count; ++tick)
            idleTick();
    }
};

TEST_F(CommsWatchTest, SilencePollsEveryFiftyTicksAndDarkensTheKeyAfterFiftyOne)
{
    watch.messageArrived();
    ASSERT_TRUE(watch.connectLit());
    // Ticks 1 to 49 stay quiet; the 50th sends the poll while the key is still lit, the 51st
    // darkens the key, and the next poll waits until tick 100.
    ticks(49);
    EXPECT_EQ(pollsSent(), 0);
    ticks(1);
    EXPECT_EQ(pollsSent(), 1);
    EXPECT_TRUE(watch.connectLit());
    ticks(1);
    EXPECT_FALSE(watch.connectLit());
    ticks(48);
    EXPECT_EQ(pollsSent(), 1);
    ticks(1);
    EXPECT_EQ(pollsSent(), 2);
}

TEST_F(CommsWatchTest, WithNoUnitToReachThePollStaysUnsentAndSilent)
{
    links.disconnectUnits();
    // With no unit to send to, fifty ticks send nothing, arm no reply wait and raise no dialog.
    ticks(50);
    EXPECT_EQ(pollsSent(), 0);
    EXPECT_FALSE(waits.replyAwaited());
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(CommsWatchTest, AMessageBeforeTheFiftiethTickPutsThePollOff)
{
    ticks(49);
    watch.messageArrived();
    // The message restarts the count, so one tick later comscheck is 1 and the poll comes 49 ticks
    // after that.
    ticks(1);
    EXPECT_EQ(watch.comscheck(), 1);
    EXPECT_EQ(pollsSent(), 0);
    ticks(49);
    EXPECT_EQ(pollsSent(), 1);
}

TEST_F(CommsWatchTest, ALongSilencePollsEveryFiftyTicksForEver)
{
    ticks(10000);
    // 10000 / 50 gives 200 polls, and the tick count stays below two poll periods, so it starts
    // again after each poll.
    EXPECT_EQ(pollsSent(), 200);
    EXPECT_LT(watch.comscheck(), 2 * CommsWatch::pollTicks);
    EXPECT_FALSE(watch.connectLit());
}

TEST_F(CommsWatchTest, TheKeyReportsOnlyChanges)
{
    QSignalSpy changes(&watch, &CommsWatch::connectLitChanged);
    watch.unitHeard();
    watch.messageArrived();
    ticks(51);
    ticks(10);
    // unitHeard and messageArrived together make one change to lit, and 61 silent ticks make one
    // change to dark.
    ASSERT_EQ(changes.size(), 2);
    EXPECT_TRUE(changes.at(0).at(0).toBool());
    EXPECT_FALSE(changes.at(1).at(0).toBool());
}

TEST_F(CommsWatchTest, TheWindowTickDrivesTheReplyWatch)
{
    links.management().open();
    ticks(10);
    links.management().Tx_udp("@ZRdev");
    ticks(3);
    const QString noReply = QString::fromLatin1(ManagementLink::noReplyLine);
    EXPECT_TRUE(logLines().filter(noReply).isEmpty());
    ticks(1);
    EXPECT_EQ(logLines().filter(noReply).size(), 1);
    ticks(20);
    EXPECT_EQ(logLines().filter(noReply).size(), 1);
    // The missed reply is reported once, on the fourth tick after sending, and tcount has counted
    // all 10 + 3 + 1 + 20 ticks.
    EXPECT_EQ(links.management().tcount(), 34);
}
