/*
 * Checks how TrafficMonitor records wire messages into a capture and writes it as a pcapng file,
 * which pcapngreader parses back into link types and packets. Each test feeds the monitor through
 * capture(WireMessage) and reads capture().pcapng(), so the file is built from whatever is kept at
 * that moment. Datagrams and serial messages get separate interfaces, and an interface is
 * described only once a message of that kind is kept. The fixture turns showing on first, because
 * a hidden or paused monitor keeps nothing, and Clearall() empties the capture along with the
 * lines.
 */
#include "monitor/logtime.h"
#include "monitor/trafficmonitor.h"

#include "tests/support/pcapngreader.h"

#include <QtEndian>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QHostAddress computer(u"10.231.0.1"_s);
const QHostAddress master(u"10.231.0.2"_s);

// Wraps bytes as an outbound datagram from computer to master, both on port 10006, which is the
// shape most tests here need.
WireMessage toMaster(const QByteArray &bytes)
{
    return WireMessage::datagram(WireMessage::Direction::Outbound, bytes, computer, 10006, master,
                                 10006);
}

class TrafficCaptureTest : public ::testing::Test
{
protected:
    // Showing must be on before any capture call, or the messages are dropped, as
    // PauseHiddenWindowAndClearKeepNothingForTheCapture checks.
    TrafficCaptureTest() { monitor.setShowing(true); }

    // Serialises and reparses the whole capture on every call, so a test that needs the packets
    // twice should keep the result.
    QList<pcapngreader::Packet> packets() const
    {
        return pcapngreader::packets(monitor.capture().pcapng());
    }

    TrafficMonitor monitor;
};

TEST_F(TrafficCaptureTest, EachMessageBecomesAPacketOldestFirstWithItsTimeAndDirection)
{
    // The clock is read before and after the captures, so each packet time, in microseconds, must
    // fall between the two readings.
    const qint64 before = logtime::nowMicroseconds();
    // Disp_string only adds a display line, so the four packets below come from the four capture
    // calls alone.
    monitor.Disp_string(QByteArray::fromHex("C04A0A"));
    monitor.capture(toMaster("V2" + QByteArray::fromHex("C04A0A")));
    monitor.capture(WireMessage::datagram(WireMessage::Direction::Inbound,
                                          "V2" + QByteArray::fromHex("D14A011C"), computer, 10006,
                                          master, 10006));
    monitor.capture(
        WireMessage::serial(WireMessage::Direction::Outbound, QByteArray::fromHex("03B1021800CE")));
    monitor.capture(
        WireMessage::serial(WireMessage::Direction::Inbound, QByteArray::fromHex("100111")));
    const qint64 after = logtime::nowMicroseconds();

    const QByteArray file = monitor.capture().pcapng();
    // Interface ids are positions in this list: the datagram interface, used first, gets 0 and the
    // serial one gets 1.
    EXPECT_EQ(pcapngreader::linkTypes(file), (QList<quint16>{228, 147}))
        << "one interface for each link type";
    const QList<pcapngreader::Packet> found = pcapngreader::packets(file);
    ASSERT_EQ(found.size(), 4);
    quint64 previous = 0;
    for (const pcapngreader::Packet &packet : found) {
        EXPECT_GE(packet.time, quint64(before));
        EXPECT_LE(packet.time, quint64(after));
        // Times may repeat but never go backwards, which keeps the packets oldest first.
        EXPECT_GE(packet.time, previous);
        previous = packet.time;
    }

    // The flags carry the direction: 2 for outbound and 1 for inbound, as the rows below pair
    // them.
    const struct
    {
        quint32 interfaceId;
        quint32 flags;
        QByteArray payload;
    } expected[] = {
        {0, 2, "V2" + QByteArray::fromHex("C04A0A")},
        {0, 1, "V2" + QByteArray::fromHex("D14A011C")},
        {1, 2, QByteArray::fromHex("03B1021800CE")},
        {1, 1, QByteArray::fromHex("100111")},
    };
    for (qsizetype index = 0; index < found.size(); ++index) {
        SCOPED_TRACE(index);
        const pcapngreader::Packet &packet = found.at(index);
        EXPECT_EQ(packet.interfaceId, expected[index].interfaceId);
        EXPECT_EQ(packet.flags, std::optional(expected[index].flags));
        // Datagram packets carry 28 bytes of IPv4 and UDP header ahead of the payload, while
        // serial packets hold only the bytes.
        const bool datagram = packet.interfaceId == 0;
        EXPECT_EQ(packet.data.sliced(datagram ? 28 : 0), expected[index].payload);
    }
    // The sent datagram goes from the computer to the master, the answer back.
    EXPECT_EQ(pcapngreader::bigEndian32(found.at(0).data, 12), computer.toIPv4Address());
    // Offsets 12 and 16 of the IPv4 header hold the source and destination addresses, read
    // big-endian.
    EXPECT_EQ(pcapngreader::bigEndian32(found.at(0).data, 16), master.toIPv4Address());
    EXPECT_EQ(pcapngreader::bigEndian32(found.at(1).data, 12), master.toIPv4Address());
    EXPECT_EQ(pcapngreader::bigEndian32(found.at(1).data, 16), computer.toIPv4Address());
}

TEST_F(TrafficCaptureTest, OnlyTheLinkTypesUsedAreDescribed)
{
    // An empty capture describes no interface at all.
    EXPECT_TRUE(pcapngreader::linkTypes(monitor.capture().pcapng()).isEmpty());
    monitor.capture(
        WireMessage::serial(WireMessage::Direction::Inbound, QByteArray::fromHex("100111")));
    const QByteArray file = monitor.capture().pcapng();
    EXPECT_EQ(pcapngreader::linkTypes(file), QList<quint16>{147});
    ASSERT_EQ(pcapngreader::packets(file).size(), 1);
    // With only serial traffic the serial interface takes id 0, so an id is not fixed to a link
    // type.
    EXPECT_EQ(pcapngreader::packets(file).at(0).interfaceId, 0u);
}

TEST_F(TrafficCaptureTest, ALongDatagramIsKeptWholeUpToAnEthernetFrameAndItsLengthAlways)
{
    const struct
    {
        qsizetype size;
        qsizetype kept;
    } cases[] = {{300, 300}, {1500, 1500}, {1501, 1500}, {65507, 1500}};
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.size);
        // Clearall before each case, so that each case leaves exactly one packet and its own line
        // is row 0.
        monitor.Clearall();
        const QByteArray datagram = "V2" + QByteArray(testCase.size - 2, '\x3F');
        monitor.Disp_string(datagram);
        monitor.capture(toMaster(datagram));
        // Lines join the model only on flush or when the event loop runs, so flush before reading
        // row 0.
        monitor.lines().flush();
        // The display line gains a byte-count suffix only past 256 bytes, which is separate from
        // the 1500-byte capture limit.
        EXPECT_TRUE(monitor.lines().line(0).endsWith(u"bytes"_s) == (testCase.size > 256))
            << "the line still shows only the start";
        const QList<pcapngreader::Packet> found = packets();
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found.at(0).data.sliced(28), datagram.first(testCase.kept));
        EXPECT_EQ(found.at(0).originalLength, quint32(28 + testCase.size));
        // Offset 2 of the IPv4 header is the total length, which counts the whole datagram and not
        // just the kept part.
        EXPECT_EQ(pcapngreader::bigEndian16(found.at(0).data, 2), quint16(28 + testCase.size));
    }
}

TEST_F(TrafficCaptureTest, ALongSessionKeepsTheNewestMessagesWithinItsBounds)
{
    // The largest datagrams: the bytes run out first.
    const QByteArray largest = "V2" + QByteArray(65505, '\x3F');
    const auto perMessage = TrafficCapture::maxMessageBytes;
    // fitting is how many of the largest datagrams the byte limit admits; the 100 extra show that
    // older messages are dropped instead of the total growing.
    const qsizetype fitting = TrafficCapture::maxKeptBytes / perMessage;
    for (qsizetype count = 0; count < fitting + 100; ++count)
        monitor.capture(toMaster(largest));
    EXPECT_EQ(monitor.capture().size(), std::size_t(fitting));
    EXPECT_LE(monitor.capture().keptBytes(), TrafficCapture::maxKeptBytes);

    // Small messages: the count runs out first, and the oldest go.
    monitor.Clearall();
    // Clearall resets the byte tally as well as the message count.
    EXPECT_EQ(monitor.capture().keptBytes(), 0);
    const auto maxMessages = qsizetype(TrafficCapture::maxMessages);
    for (qsizetype count = 0; count < maxMessages + 5; ++count) {
        QByteArray message(4, '\0');
        // Each message carries its own sequence number big-endian, so the surviving messages can
        // be identified.
        qToBigEndian(quint32(count), message.data());
        monitor.capture(WireMessage::serial(WireMessage::Direction::Outbound, message));
    }
    EXPECT_EQ(monitor.capture().size(), TrafficCapture::maxMessages);
    EXPECT_EQ(monitor.capture().keptBytes(), maxMessages * 4);
    const QList<pcapngreader::Packet> found = packets();
    ASSERT_EQ(found.size(), maxMessages);
    // maxMessages + 5 messages were sent, so the five oldest (0 to 4) are gone: the first kept is
    // 5 and the last is maxMessages + 4.
    EXPECT_EQ(pcapngreader::bigEndian32(found.first().data, 0), 5u);
    EXPECT_EQ(pcapngreader::bigEndian32(found.last().data, 0), quint32(maxMessages + 4));
}

TEST_F(TrafficCaptureTest, PauseHiddenWindowAndClearKeepNothingForTheCapture)
{
    // While paused, a message is dropped rather than queued, so unpausing does not bring it back.
    monitor.setPaused(true);
    monitor.capture(toMaster("V2" + QByteArray::fromHex("C04A0A")));
    monitor.setPaused(false);
    // A hidden monitor drops messages too, so the size is still 0 after both.
    monitor.setShowing(false);
    monitor.capture(toMaster("V2" + QByteArray::fromHex("C04A0A")));
    monitor.setShowing(true);
    EXPECT_EQ(monitor.capture().size(), 0u);

    monitor.capture(toMaster("V2" + QByteArray::fromHex("C04A0A")));
    EXPECT_EQ(monitor.capture().size(), 1u);
    monitor.Clearall();
    EXPECT_EQ(monitor.capture().size(), 0u);
    // After Clearall the written file holds no packets either.
    EXPECT_TRUE(packets().isEmpty());
}

} // namespace
