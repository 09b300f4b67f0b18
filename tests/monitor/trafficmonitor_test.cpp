/*
 * Exercises TrafficMonitor's text log: Disp_string and Disp_array turn bytes into hex lines that
 * appear in the lines() model newest first, while incnoack keeps a separate no-acknowledge
 * counter. New lines wait in a queue and join the rows in one insertion when the event loop runs
 * or flush() is called, so tests flush before reading rows. When paused or hidden, the monitor
 * drops lines but the counter still counts, and Clearall empties the rows, the waiting lines and
 * the counter. QAbstractItemModelTester watches every model change and stops the test at the first
 * inconsistent one.
 */
#include "monitor/trafficmonitor.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class TrafficMonitorTest : public ::testing::Test
{
protected:
    // Lines are logged only while showing, as NothingIsLoggedWhileTheWindowIsHidden checks.
    TrafficMonitorTest() { monitor.setShowing(true); }

    // The rows once the lines added so far have joined them.
    QStringList lines()
    {
        monitor.lines().flush();
        QStringList texts;
        for (int row = 0; row < monitor.lines().rowCount(); ++row)
            texts.append(monitor.lines().line(row));
        return texts;
    }

    TrafficMonitor monitor;
    QAbstractItemModelTester tester{&monitor.lines(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(TrafficMonitorTest, ShowsBytesAsHexNewestFirst)
{
    monitor.Disp_string(QByteArray::fromHex("200121"));
    monitor.Disp_array(QByteArray::fromHex("200121"), u"Rx-"_s);
    // An empty message still makes a row, with empty text.
    monitor.Disp_string(QByteArray());
    // Each byte becomes two uppercase hex digits and a space, with any Disp_array prefix in front,
    // and the newest row comes first.
    EXPECT_EQ(lines(), (QStringList{QString(), u"Rx-20 01 21 "_s, u"20 01 21 "_s}));
    monitor.lines().flush();
    // data() at column 0 returns the same text as line().
    EXPECT_EQ(monitor.lines().data(monitor.lines().index(1, 0)).toString(), u"Rx-20 01 21 "_s);
}

TEST_F(TrafficMonitorTest, AReceivedMessageShowsTheBytesItsCountNibbleNames)
{
    const struct
    {
        QByteArray message;
        QString line;
    } cases[] = {
        {QByteArray::fromHex("00111100"), u"Rx-00 11 11 "_s},
        {QByteArray::fromHex("0011"), u"Rx-00 11 "_s},
        {QByteArray(), u"Rx-"_s},
        {QByteArray::fromHex("1F") + QByteArray(20, char(0xAB)),
         u"Rx-1F "_s + QStringLiteral("AB ").repeated(17)},
    };
    // The number of bytes shown depends on the message, not only on its length: four bytes show
    // three, twenty-one bytes show eighteen, and an empty message gives just the prefix.
    for (const auto &testCase : cases) {
        monitor.Disp_array(testCase.message, u"Rx-"_s);
        monitor.lines().flush();
        EXPECT_EQ(monitor.lines().line(0), testCase.line);
    }
    // Eighteen bytes, each followed by a space, leave 18 spaces in the newest line.
    EXPECT_EQ(monitor.lines().line(0).count(u' '), 18);
}

TEST_F(TrafficMonitorTest, ADatagramIsShownWholeUpTo256BytesAndALongerOneKeepsNoMore)
{
    const QByteArray reply =
        "*ZRdev,VK-2,build:2026-11-30,Stage-Left,5.1,mac:00 1B 2C 3D 4E 5F,M,1,port:2716";
    // The reply must be longer than 64 bytes, so that showing its whole hex form proves the
    // display limit lies above 64.
    ASSERT_GT(reply.size(), 64);
    const QByteArray largest = QByteArray::fromHex("C04A") + QByteArray(65505, '\x3F');
    // Past 256 bytes only the first 256 are shown, followed by an ellipsis and the full count: 300
    // bytes give 256 groups of "3F " and then "… 300 bytes".
    const struct
    {
        QByteArray bytes;
        QString line;
    } cases[] = {
        {QByteArray(256, '\x3F'), u"3F "_s.repeated(256)},
        {QByteArray::fromHex("0011"), u"00 11 "_s},
        {reply, QString::fromLatin1(reply.toHex(' ').toUpper()) + u' '},
        {QByteArray(257, '\x3F'), u"3F "_s.repeated(256) + u"\u2026 257 bytes"_s},
        {QByteArray(300, '\x3F'), u"3F "_s.repeated(256) + u"\u2026 300 bytes"_s},
        {largest, u"C0 4A "_s + u"3F "_s.repeated(254) + u"\u2026 65507 bytes"_s},
        {QByteArray::fromHex("C04A0A"), u"C0 4A 0A "_s},
    };
    // The cases are added oldest first, so the newest is row 0 and the shown list runs in reverse
    // order of cases.
    for (const auto &testCase : cases)
        monitor.Disp_string(testCase.bytes);
    const QStringList shown = lines();
    ASSERT_EQ(shown.size(), qsizetype(std::size(cases)));
    for (std::size_t index = 0; index < std::size(cases); ++index)
        EXPECT_EQ(shown.at(qsizetype(std::size(cases) - 1 - index)), cases[index].line) << index;

    // A long session of the largest datagrams keeps what its lines show, not the data.
    monitor.Clearall();
    constexpr int datagrams = 1000;
    for (int count = 0; count < datagrams; ++count)
        monitor.Disp_string(largest);
    // Each line keeps at most its shown text, so 1000 datagrams of 65507 bytes stay within 1000 ×
    // 256 kept bytes.
    EXPECT_LE(monitor.lines().keptBytes(), qsizetype(datagrams) * 256);
    // The newest row matches the truncated line the same datagram produced among the cases.
    EXPECT_EQ(lines().first(), cases[5].line);
}

TEST_F(TrafficMonitorTest, PauseDropsLinesButTheCounterGoesOn)
{
    monitor.setPaused(true);
    monitor.Disp_string(QByteArray::fromHex("C04A0A"));
    monitor.Disp_array(QByteArray::fromHex("100111"), u"Rx-"_s);
    // incnoack counts even while the monitor is paused.
    monitor.incnoack();
    monitor.setPaused(false);
    monitor.lines().flush();
    // Nothing was queued while paused, so the flush adds no row.
    EXPECT_EQ(monitor.lines().rowCount(), 0);
    EXPECT_EQ(monitor.noAckCount(), 1);
}

TEST_F(TrafficMonitorTest, ClearEmptiesTheListAndTheCounter)
{
    QSignalSpy counter(&monitor, &TrafficMonitor::noAckCountChanged);
    monitor.Clearall();
    // Clearing a counter that is already zero emits no change.
    EXPECT_EQ(counter.count(), 0);

    monitor.Disp_string(QByteArray::fromHex("C04A0A"));
    monitor.incnoack();
    monitor.incnoack();
    monitor.Clearall();
    monitor.lines().flush();
    EXPECT_EQ(monitor.lines().rowCount(), 0);
    EXPECT_EQ(monitor.noAckCount(), 0);
    // Two increments and one reset emit three changes, and the last one carries 0.
    EXPECT_EQ(counter.count(), 3);
    EXPECT_EQ(counter.last().at(0).toInt(), 0);

    // The log works normally again after a clear.
    monitor.Disp_string(QByteArray::fromHex("0011"));
    EXPECT_EQ(lines(), QStringList{u"00 11 "_s});
}

TEST_F(TrafficMonitorTest, ALineOutsideTheListThrows)
{
    monitor.Disp_string(QByteArray::fromHex("0011"));
    monitor.lines().flush();
    // line() checks its index and throws std::out_of_range on both sides of the single row.
    EXPECT_THROW(monitor.lines().line(1), std::out_of_range);
    EXPECT_THROW(monitor.lines().line(-1), std::out_of_range);
}

TEST_F(TrafficMonitorTest, NothingIsLoggedWhileTheWindowIsHidden)
{
    monitor.setShowing(false);
    monitor.Disp_string(QByteArray::fromHex("C04A0A"));
    monitor.Disp_array(QByteArray::fromHex("100111"), u"Rx-"_s);
    monitor.incnoack();
    monitor.setShowing(true);
    EXPECT_TRUE(lines().isEmpty()) << "nothing is kept for later either";
    // The counter does not depend on the window showing.
    EXPECT_EQ(monitor.noAckCount(), 1);
}

TEST_F(TrafficMonitorTest, LinesOfOneTurnBecomeRowsInOneInsertionNewestFirst)
{
    monitor.Disp_string(QByteArray::fromHex("01"));
    monitor.lines().flush();
    // The spy is attached after the first flush, so it sees only the next batch.
    QSignalSpy inserted(&monitor.lines(), &QAbstractItemModel::rowsInserted);
    for (const char *hex : {"02", "03", "04"})
        monitor.Disp_string(QByteArray::fromHex(hex));
    // The three queued lines leave rowCount at 1 until events are processed.
    EXPECT_EQ(monitor.lines().rowCount(), 1) << "new lines wait for the event loop";

    QCoreApplication::processEvents();
    ASSERT_EQ(inserted.count(), 1);
    // A single rowsInserted covers rows 0 to 2: the batch goes in at the top all at once.
    EXPECT_EQ(inserted.first().at(1).toInt(), 0);
    EXPECT_EQ(inserted.first().at(2).toInt(), 2);
    EXPECT_EQ(lines(), (QStringList{u"04 "_s, u"03 "_s, u"02 "_s, u"01 "_s}));
}

TEST_F(TrafficMonitorTest, ClearDropsLinesThatHaveNotJoinedTheRowsYet)
{
    monitor.Disp_string(QByteArray::fromHex("01"));
    monitor.lines().flush();
    monitor.Disp_string(QByteArray::fromHex("02"));
    // Clearall discards the queued line before the event loop can insert it.
    monitor.Clearall();
    QCoreApplication::processEvents();
    EXPECT_TRUE(lines().isEmpty());
    monitor.Disp_string(QByteArray::fromHex("03"));
    // Only the line added after the clear appears.
    EXPECT_EQ(lines(), QStringList{u"03 "_s});
}

} // namespace
