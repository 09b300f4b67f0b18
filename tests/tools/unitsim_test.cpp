#include "tools/unitsim/serialline.h"
#include "tools/unitsim/simulatedunit.h"
#include "tools/unitsim/simulatorhost.h"
#include "tools/unitsim/unitframe.h"
#include "tools/unitsim/unitsimoptions.h"

#include <QElapsedTimer>
#include <QMap>
#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QTest>
#include <QUdpSocket>

#include <gtest/gtest.h>

// The computer's end of a pseudo-terminal is opened the POSIX way.
#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// The computer's side; the unit sits on another loopback address, so the two are told apart by
// sender address.
const QHostAddress computer(u"127.0.0.1"_s);
// This is also the address a default UnitConfig binds to, as the bind tests assert.
const QHostAddress unitAddress(u"127.0.0.2"_s);
// The fixture unit's MAC; an @ZRMac command that carries any other MAC leaves this unit alone.
const QByteArray unitMac = QByteArray::fromHex("0050C2B4A001");

// Plays the computer on loopback: a management socket and a link socket of its own,
// and a simulated unit on 127.0.0.2 that answers them.
class UnitSimTest : public ::testing::Test
{
protected:
    UnitSimTest()
    {
        // Port 0 lets the system pick free ports, which are read back below through localPort.
        EXPECT_TRUE(management.bind(computer, 0));
        EXPECT_TRUE(link.bind(computer, 0));
        // A throwaway socket learns a free port for discovery and is closed again, so that the
        // host can bind that port itself in startUnit.
        QUdpSocket probe;
        EXPECT_TRUE(probe.bind(QHostAddress::AnyIPv4, 0));
        config.discoveryPort = probe.localPort();
        probe.close();
        config.bindAddress = unitAddress;
        // localPort is only known once a socket is bound, so the binds above must come first.
        config.replyPort = management.localPort();
        config.linkPort = link.localPort();
        config.mac = unitMac;
        config.unitName = u"Stage1"_s;
    }

    void startUnit()
    {
        // A failing ASSERT here returns only from startUnit, not from the test. The test then runs
        // on with unit possibly null.
        host = std::make_unique<SimulatorHost>(config.discoveryPort);
        QObject::connect(host.get(), &SimulatorHost::logLine,
                         [this](const QString &line) { hostLog.append(line); });
        ASSERT_TRUE(host->start());
        unit = std::make_unique<SimulatedUnit>(config);
        QObject::connect(unit.get(), &SimulatedUnit::logLine,
                         [this](const QString &line) { log.append(line); });
        ASSERT_TRUE(unit->start());
        host->addUnit(unit.get());
    }

    static std::optional<QNetworkDatagram> await(QUdpSocket &socket, int milliseconds = 2000)
    {
        // A datagram that is already waiting is taken at once. Otherwise qWaitFor runs the event
        // loop, which lets the unit's sockets be served, until a datagram arrives or the time runs
        // out.
        if (!socket.hasPendingDatagrams() &&
            !QTest::qWaitFor([&] { return socket.hasPendingDatagrams(); }, milliseconds))
            return std::nullopt;
        return socket.receiveDatagram();
    }

    void sendManagement(const QByteArray &datagram)
    {
        // Management datagrams go to the discovery port on the unit's address.
        management.writeDatagram(datagram, unitAddress, config.discoveryPort);
    }

    QString discover()
    {
        sendManagement("@ZRdev");
        const auto reply = await(management);
        // Latin-1 keeps each reply byte as one character, and no reply within 2 s gives an empty
        // string.
        return reply ? QString::fromLatin1(reply->data()) : QString();
    }

    void sendMessage(const QByteArray &messageWithoutChecksum, const QByteArray &prefix = "V2")
    {
        // The prefix is a parameter so that a test can send "v2" instead.
        link.writeDatagram(prefix + unitframe::framed(messageWithoutChecksum), unitAddress,
                           config.linkPort);
    }

    // The device message of the next link reply, or empty when none comes.
    QByteArray nextReply(int milliseconds = 2000)
    {
        const auto reply = await(link, milliseconds);
        if (!reply)
            return {};
        // Each reply must come from the unit's own address and start with V2. Only the message
        // after those two bytes is returned.
        EXPECT_EQ(reply->senderAddress(), unitAddress);
        EXPECT_TRUE(reply->data().startsWith("V2"));
        return reply->data().mid(2);
    }

    QByteArray exchange(const QByteArray &hex)
    {
        sendMessage(QByteArray::fromHex(hex));
        return nextReply();
    }

    QUdpSocket management;
    QUdpSocket link;
    UnitConfig config;
    std::unique_ptr<SimulatorHost> host;
    std::unique_ptr<SimulatedUnit> unit;
    // Every logLine of the unit and of the host, in order, for tests to filter and count.
    QStringList log;
    QStringList hostLog;
};

// The reply to a message that has nothing else to answer, such as a poll, a configuration write,
// or a read of a row or track that is not there. It is already framed, as nextReply returns it.
const QByteArray ack = QByteArray::fromHex("100111");

TEST_F(UnitSimTest, AnswersDiscoveryWithItsNineFieldsFromItsOwnAddress)
{
    config.linkPort = link.localPort();
    startUnit();
    sendManagement("@ZRdev");
    const auto reply = await(management);
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->senderAddress(), unitAddress);
    const QStringList fields = QString::fromLatin1(reply->data()).split(u',');
    ASSERT_EQ(fields.size(), 9);
    EXPECT_EQ(fields.at(0), u"*ZRdev"_s);
    EXPECT_EQ(fields.at(1), u"VK-2"_s);
    EXPECT_EQ(fields.at(2), u"build:2026-12-01"_s);
    EXPECT_EQ(fields.at(3), u"Stage1"_s);
    EXPECT_EQ(fields.at(4), u"1"_s);
    EXPECT_EQ(fields.at(5), u"mac:00 50 C2 B4 A0 01"_s);
    // M for a master unit; the two-unit test expects S from a slave.
    EXPECT_EQ(fields.at(6), u"M"_s);
    EXPECT_EQ(fields.at(7), u"1"_s);
    // The link port is given in upper-case hex, so a port of 50000 reads port:C350.
    EXPECT_EQ(fields.at(8), u"port:"_s + QString::number(config.linkPort, 16).toUpper());
}

TEST_F(UnitSimTest, AddressedCommandsChangeOnlyTheUnitNamed)
{
    startUnit();
    const QByteArray addressed = "@ZRMac" + unitMac;
    // Another unit's MAC: not for this unit, and nothing to log.
    sendManagement("@ZRMac" + QByteArray::fromHex("0050C2B4A0FF") +
                   QByteArray::fromHex("0203010100FF"));
    sendManagement(addressed + QByteArray::fromHex("0203010102FF"));
    sendManagement(addressed + QByteArray::fromHex("01047F000514FF"));
    // The name is a separate literal so that the escape \x06 ends before it; D is a hex digit and
    // would otherwise be read into the escape.
    sendManagement(addressed +
                   "\x03\x06"
                   "Dub A" +
                   QByteArray(1, '\0'));
    // Role 07 is logged as ignored, so the slave role that 02 set above stays.
    sendManagement(addressed + QByteArray::fromHex("0203010107FF"));
    // 77 is no known command; it is logged as unknown and ignored.
    sendManagement(addressed + QByteArray::fromHex("7701"));
    // Datagrams are taken in order: once the last one is logged, all have been seen.
    EXPECT_TRUE(QTest::qWaitFor([this] { return log.filter(u"unknown command"_s).size() == 1; }));

    EXPECT_FALSE(unit->config().master);
    EXPECT_EQ(unit->recordedIpAddress(), u"127.0.5.20"_s);
    EXPECT_EQ(unit->config().unitName, u"Dub A"_s);
    const QString reply = discover();
    EXPECT_TRUE(reply.contains(u",Dub A,"_s)) << reply.toStdString();
    EXPECT_TRUE(reply.contains(u",S,1,"_s)) << reply.toStdString();
    // The two ignored commands are role 07 and command 77.
    EXPECT_EQ(log.filter(u"ignored"_s).size(), 2) << log.join(u'\n').toStdString();
    // The role 07 and the unknown command; the command for another MAC is well formed.
    EXPECT_EQ(host->violations(), 2);
    EXPECT_EQ(hostLog.filter(u"VIOLATION: "_s).size(), 2) << hostLog.join(u'\n').toStdString();
}

TEST_F(UnitSimTest, AnswersEveryMessageOnceAndIgnoresBadChecksums)
{
    startUnit();
    // The connection test C04A is answered D1 4A 01 1C, while the poll and the configuration write
    // get ack.
    EXPECT_EQ(exchange("C04A"), QByteArray::fromHex("D14A011C"));
    EXPECT_EQ(exchange("0011"), ack);
    EXPECT_EQ(exchange("03B1021800"), ack);
    // A lower-case prefix is still answered as before.
    sendMessage(QByteArray::fromHex("C04A"), "v2");
    EXPECT_EQ(nextReply(), QByteArray::fromHex("D14A011C"));

    // Checksum 0B where 0A fits, and X2 where V2 belongs. Neither datagram is answered, and
    // neither counts in messagesReceived, which stays at the four messages above; only the first
    // is logged as a wrong checksum.
    link.writeDatagram("V2" + QByteArray::fromHex("C04A0B"), unitAddress, config.linkPort);
    link.writeDatagram("X2" + QByteArray::fromHex("C04A0A"), unitAddress, config.linkPort);
    EXPECT_TRUE(nextReply(300).isEmpty());
    EXPECT_EQ(log.filter(u"wrong checksum"_s).size(), 1);
    EXPECT_EQ(unit->messagesReceived(), 4);
}

TEST_F(UnitSimTest, KeepsTheLayoutWrittenAndReadsItBack)
{
    startUnit();
    // Two stems: Dx on tracks 1-3 of port 1 (safe), Mx on track 1 of port 2 (129).
    const QStringList write{
        u"C04A"_s,
        u"03B1021800"_s,
        u"C040"_s,
        u"C943000102030000000000"_s,
        u"C943108100000000000000"_s,
        u"C947000102000000000000"_s,
        u"C948000201000000000000"_s,
        u"C941004478202020202020"_s,
        u"C941014478202020202020"_s,
        u"C941024478202020202020"_s,
        u"C941804D78202020202020"_s,
        u"C942004C20202020202020"_s,
        u"C942014320202020202020"_s,
        u"C942025220202020202020"_s,
        u"C942804D4F4E4F20202020"_s,
        u"C944000700000000000000"_s,
        u"C949000000000000000000"_s,
        u"03B1021801"_s,
        u"C046"_s,
    };
    // Every write, if nothing else, gets ack within 2 s.
    for (const QString &message : write)
        ASSERT_FALSE(exchange(message.toLatin1()).isEmpty()) << message.toStdString();

    const UnitLayout &layout = unit->layout();
    // C943 writes track numbers from an offset: 00 fills row 0 with 1, 2 and 3, and 10 starts row
    // 1 with 81.
    EXPECT_EQ(layout.trackNumbers(0)[2], 3);
    EXPECT_EQ(layout.trackNumbers(1)[0], 0x81);
    // C947 and C948 write the two slot maps, and the byte after the offset lands in entry 0.
    EXPECT_EQ(layout.slotMap(0)[0], 1);
    EXPECT_EQ(layout.slotMap(1)[0], 2);
    EXPECT_EQ(layout.stemName(0x80), QByteArray("Mx      "));
    EXPECT_EQ(layout.trackName(2), QByteArray("R       "));
    EXPECT_EQ(layout.safeBits()[0], 0x07);
    // 03B1021801, written near the end, is kept as block 2, address 0x18 (24), value 1.
    EXPECT_EQ(layout.configuration(2, 24), std::optional<quint8>(1));

    // C151 reads a stem name by row offset: 00 gives Dx and 10 gives Mx, while 20 finds no third
    // row, so only ack comes back.
    EXPECT_EQ(exchange("C15100"), unitframe::framed(QByteArray::fromHex("D95100") + "Dx      "));
    EXPECT_EQ(exchange("C15110"), unitframe::framed(QByteArray::fromHex("D95110") + "Mx      "));
    EXPECT_EQ(exchange("C15120"), ack) << "no third row";
    EXPECT_EQ(exchange("C053"), unitframe::framed(QByteArray::fromHex("D2530100")));
    EXPECT_EQ(exchange("C054"), unitframe::framed(QByteArray::fromHex("D2540000")));
    // C152 reads a track name by index. The byte before the index is 00 for the Dx track and 10
    // for the Mx one, matching the offset of the stem's row.
    EXPECT_EQ(exchange("C15202"), unitframe::framed(QByteArray::fromHex("DA520002") + "R       "));
    EXPECT_EQ(exchange("C15280"), unitframe::framed(QByteArray::fromHex("DA521080") + "MONO    "));
    EXPECT_EQ(exchange("C15203"), ack) << "no fourth track on port 1";

    // The summary's first line describes Dx with its track numbers, names and safe flag.
    const QStringList summary = layout.summary();
    EXPECT_TRUE(summary.first().contains(u"\"Dx\": tracks 1,2,3 (L,C,R), safe"_s))
        << summary.join(u'\n').toStdString();

    // A new C040 start throws the held layout away.
    exchange("C040");
    EXPECT_EQ(unit->layout().summary().first(), u"no layout held"_s);
    // A complete, valid layout counts no violations at all.
    EXPECT_EQ(unit->violations(), 0) << log.filter(u"VIOLATION"_s).join(u'\n').toStdString();
}

TEST_F(UnitSimTest, CountsEachViolationAndStillAnswersAsBefore)
{
    startUnit();
    const QByteArray test = unitframe::framed(QByteArray::fromHex("C04A"));
    const QByteArray badTest = QByteArray::fromHex("C04A0B");
    const QByteArray testReply = QByteArray::fromHex("D14A011C");
    const auto framed = [](const char *hex, const QByteArray &text = {}) {
        return unitframe::framed(QByteArray::fromHex(hex) + text);
    };
    // violations is how many violations the datagram adds, and logged is a part of their log text.
    struct Case
    {
        const char *what;
        QByteArray datagram;
        // Empty when the unit does not answer.
        QByteArray reply;
        int violations;
        QString logged;
    };
    // A violation does not change the answer: a bad message still gets its usual reply or ack.
    // Only a wrong checksum, a missing prefix or a bare prefix stops the reply. A lower-case
    // prefix together with a wrong checksum counts both faults.
    const QList<Case> cases{
        {"lower-case prefix", "v2" + test, testReply, 1, u"prefix \"v2\""_s},
        {"five data bytes under a count of nine", "V2" + framed("C9430001020304"), ack, 1,
         u"count nibble 9"_s},
        {"a message the computer does not send", "V2" + framed("0012"), ack, 1,
         u"not a message the computer sends"_s},
        {"a configuration value no key has", "V2" + framed("03B1021802"), ack, 1,
         u"values run from 0 to 1"_s},
        {"wrong checksum", "V2" + badTest, {}, 1, u"wrong checksum, not answered"_s},
        {"lower-case prefix and wrong checksum", "v2" + badTest, {}, 2, u"wrong checksum"_s},
        {"no prefix", "X2" + test, {}, 1, u"without the prefix \"V2\""_s},
        {"prefix alone", "V2", {}, 1, u"the shortest has 3"_s},
        {"a track name longer than eight", "V2" + framed("C94200", "Surround Left"), ack, 0, {}},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.what);
        // The counts are taken before sending, so each case is judged by its own difference.
        const int before = unit->violations();
        const qsizetype seen = log.size();
        link.writeDatagram(testCase.datagram, unitAddress, config.linkPort);
        // With no reply to wait for, the test waits for the violations instead, then gives a reply
        // 50 ms to show that none is coming.
        if (testCase.reply.isEmpty()) {
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return unit->violations() - before >= testCase.violations; }));
            EXPECT_TRUE(nextReply(50).isEmpty());
        } else {
            EXPECT_EQ(nextReply(), testCase.reply);
        }
        EXPECT_EQ(unit->violations() - before, testCase.violations);
        // Only log lines from this case are counted, so each violation must be marked exactly
        // once.
        const QStringList marked = log.mid(seen).filter(u"VIOLATION: "_s);
        EXPECT_EQ(marked.size(), testCase.violations);
        EXPECT_TRUE(marked.join(u'\n').contains(testCase.logged))
            << marked.join(u'\n').toStdString();
    }
    EXPECT_EQ(unit->layout().trackNumbers(0)[0], 0) << "a C9 43 of the wrong length is not stored";
    // A track name may run past eight characters, and the unit stores it whole.
    EXPECT_EQ(unit->layout().trackName(0), QByteArray("Surround Left"));
}

TEST_F(UnitSimTest, TheHostJudgesManagementDatagramsForAllItsUnits)
{
    startUnit();
    EXPECT_FALSE(discover().isEmpty());
    // A well-formed discovery adds no violation.
    EXPECT_EQ(host->violations(), 0);
    // Still answered as a discovery request, and a violation all the same.
    sendManagement("@ZRdev\r\n");
    EXPECT_TRUE(await(management).has_value());
    // The name command with FF after its 00 is a violation, yet the name is still set.
    sendManagement("@ZRMac" + unitMac + "\x03\x06" + "Dub A" + QByteArray(1, '\0') + "\xFF");
    EXPECT_TRUE(QTest::qWaitFor([this] { return host->violations() == 2; }));
    EXPECT_EQ(unit->config().unitName, u"Dub A"_s) << "applied as before";
    EXPECT_EQ(unit->violations(), 0) << "counted once, by the host";
    const QStringList marked = hostLog.filter(u"VIOLATION: "_s);
    ASSERT_EQ(marked.size(), 2);
    // \r\n makes 2 bytes after @ZRdev; the host reports the violations in the order the datagrams
    // were sent.
    EXPECT_TRUE(marked.at(0).contains(u"2 more bytes after"_s)) << marked.at(0).toStdString();
    EXPECT_TRUE(marked.at(1).contains(u"ends in FF"_s)) << marked.at(1).toStdString();
}

TEST_F(UnitSimTest, TakesTheLibertiesItIsToldToInEveryLinkDatagram)
{
    const QByteArray testReply = QByteArray::fromHex("D14A011C");
    // The cyclic message framed, as it should arrive behind the prefix.
    const QByteArray cyclic = unitframe::framed(SimulatedUnit::cyclicMessage());
    struct Case
    {
        const char *what;
        QuirkConfig quirks;
        QByteArray prefix;
        int filler;
    };
    const QList<Case> cases{
        {"lower-case prefix", {.lowerCasePrefix = true}, "v2", 0},
        {"one filler byte", {.replyPadding = 1}, "V2", 1},
        {"more than 20 bytes after the prefix", {.replyPadding = 20}, "V2", 20},
        {"both", {.lowerCasePrefix = true, .replyPadding = 3}, "v2", 3},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.what);
        // Each case sets its quirks before startUnit builds a fresh unit from config.
        config.quirks = testCase.quirks;
        startUnit();
        sendMessage(QByteArray::fromHex("C04A"));
        // await is used rather than nextReply, which expects V2 and would strip only the prefix,
        // not the filler.
        const auto reply = await(link);
        ASSERT_TRUE(reply.has_value());
        // replyPadding appends that many 00 bytes after the framed reply, and lowerCasePrefix
        // turns the prefix into v2.
        EXPECT_EQ(reply->data(), testCase.prefix + testReply + QByteArray(testCase.filler, '\0'));
        // Unsolicited messages take the same liberties as replies.
        unit->sendUnsolicited(SimulatedUnit::cyclicMessage());
        const auto unsolicited = await(link);
        ASSERT_TRUE(unsolicited.has_value());
        EXPECT_EQ(unsolicited->data(),
                  testCase.prefix + cyclic + QByteArray(testCase.filler, '\0'));
        // The quirks are the unit's own doing and count as no violation.
        EXPECT_EQ(unit->violations(), 0);
        // Both are destroyed so that the next case can bind the same ports again.
        unit.reset();
        host.reset();
    }
}

TEST_F(UnitSimTest, ATwinAnswersDiscoveryWithTheSameMacInLowerCase)
{
    const UnitSimOptions options = UnitSimOptions::parse(
        {u"vk-unit-sim"_s, u"--discovery-port"_s, QString::number(config.discoveryPort),
         u"--reply-port"_s, QString::number(config.replyPort), u"--link-port"_s,
         QString::number(config.linkPort), u"--mac"_s, u"00 50 C2 B4 A0 01"_s, u"--twin-bind"_s,
         u"127.0.0.3"_s});
    ASSERT_TRUE(options.error.isEmpty()) << options.error.toStdString();
    ASSERT_TRUE(options.twinUnit.has_value());
    // The parsed unit replaces the fixture's config but carries the same ports, passed in above.
    config = options.unit;
    startUnit();
    SimulatedUnit twin(*options.twinUnit);
    ASSERT_TRUE(twin.start()) << twin.errorString().toStdString();
    host->addUnit(&twin);

    sendManagement("@ZRdev");
    // Keyed by sender, since the two replies may come in either order.
    QMap<QString, QStringList> fieldsBySender;
    for (int reply = 0; reply < 2; ++reply) {
        const auto datagram = await(management);
        ASSERT_TRUE(datagram.has_value());
        fieldsBySender.insert(datagram->senderAddress().toString(),
                              QString::fromLatin1(datagram->data()).split(u','));
    }
    const QStringList first = fieldsBySender.value(u"127.0.0.2"_s);
    const QStringList second = fieldsBySender.value(u"127.0.0.3"_s);
    ASSERT_EQ(first.size(), 9);
    ASSERT_EQ(second.size(), 9);
    EXPECT_EQ(first.at(5), u"mac:00 50 C2 B4 A0 01"_s);
    // The twin writes the MAC in lower case, and both units claim the master role.
    EXPECT_EQ(second.at(5), u"mac:00 50 c2 b4 a0 01"_s);
    EXPECT_EQ(first.at(6), u"M"_s);
    EXPECT_EQ(second.at(6), u"M"_s);

    // One MAC address: a command for it reaches both.
    sendManagement("@ZRMac" + unitMac + QByteArray::fromHex("0203010102FF"));
    // A role command for that MAC makes each of the two a slave.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !unit->config().master && !twin.config().master; }));
}

TEST_F(UnitSimTest, DropsTheReplyToTheNthMessageAndFallsSilent)
{
    // The reply to message 2 is dropped, and after 3 messages the unit falls silent. So replies 1
    // and 3 come, 2 and 4 do not, and each fault is logged.
    config.faults.dropNth = 2;
    config.faults.silentAfter = 3;
    startUnit();
    EXPECT_EQ(exchange("0011"), ack);
    sendMessage(QByteArray::fromHex("0011"));
    EXPECT_TRUE(nextReply(300).isEmpty());
    EXPECT_EQ(exchange("0011"), ack);
    sendMessage(QByteArray::fromHex("0011"));
    EXPECT_TRUE(nextReply(300).isEmpty());
    EXPECT_EQ(log.filter(u"fault"_s).size(), 2);
}

TEST_F(UnitSimTest, RandomDropsRepeatWithTheSameSeed)
{
    config.faults.dropFraction = 0.5;
    config.faults.seed = 42;
    // Which replies a run drops, read from the unit's own log once it has seen them all.
    const auto droppedReplies = [this] {
        // Each run starts a fresh unit from the same config, and so from the same seed.
        log.clear();
        startUnit();
        for (int message = 0; message < 20; ++message)
            sendMessage(QByteArray::fromHex("0011"));
        // The log is read only once all 20 messages are in, since a drop leaves no reply to wait
        // for.
        EXPECT_TRUE(QTest::qWaitFor([this] { return unit->messagesReceived() == 20; }));
        QStringList dropped = log.filter(u"dropped at random"_s);
        host.reset();
        unit.reset();
        return dropped;
    };
    const QStringList first = droppedReplies();
    const QStringList second = droppedReplies();
    EXPECT_EQ(first, second);
    // With half dropped at random, 20 messages should lose some replies but not all.
    EXPECT_GT(first.size(), 0);
    EXPECT_LT(first.size(), 20);

    config.faults.seed = 43;
    EXPECT_NE(droppedReplies(), first) << "another seed drops other replies";
}

TEST_F(UnitSimTest, DuplicatesAndDelaysReplies)
{
    config.faults.duplicate = true;
    // Every reply is sent twice and held back 150 ms.
    config.faults.delayMs = 150;
    startUnit();
    QElapsedTimer timer;
    timer.start();
    sendMessage(QByteArray::fromHex("C04A"));
    EXPECT_EQ(nextReply(), QByteArray::fromHex("D14A011C"));
    // Allows 10 ms of slack below the 150 ms delay.
    EXPECT_GE(timer.elapsed(), 140);
    EXPECT_EQ(nextReply(), QByteArray::fromHex("D14A011C"));
    // Exactly two copies arrive, and no third.
    EXPECT_TRUE(nextReply(300).isEmpty());
}

TEST_F(UnitSimTest, SendsUnsolicitedMessagesToTheComputerLastHeard)
{
    startUnit();
    unit->sendUnsolicited(SimulatedUnit::cyclicMessage());
    EXPECT_TRUE(nextReply(200).isEmpty()) << "no computer known yet";
    // The poll makes the computer known, so the unit now sends to the address it last heard from.
    exchange("0011");
    unit->sendUnsolicited(SimulatedUnit::ledMessage(1, 2, 3));
    // ledMessage(1, 2, 3) is 14 B9 0A 01 02 03; count nibble 4 makes it 7 bytes with the checksum.
    EXPECT_EQ(nextReply(), unitframe::framed(QByteArray::fromHex("14B90A010203")));
    unit->sendUnsolicited(SimulatedUnit::revisionMessage());
    // The revision message comes to 13 bytes with its checksum.
    EXPECT_EQ(nextReply().size(), 13);
    unit->sendUnsolicited(unit->nameMessage());
    const QByteArray name = nextReply();
    EXPECT_EQ(name.mid(1, 2), QByteArray::fromHex("B003"));
    EXPECT_EQ(name.mid(3, 6), QByteArray("Stage1"));
    // Count nibble 7 makes 10 bytes: the first byte, B0 03, the six letters of Stage1 and the
    // checksum, so the count follows the length of the name.
    EXPECT_EQ(quint8(name.at(0)) & 0x0F, 7);
}

TEST_F(UnitSimTest, TwoUnitsInOneProcessBothAnswerDiscovery)
{
    startUnit();
    UnitConfig slaveConfig = config;
    // The same ports on another loopback address, as a slave with its own MAC.
    slaveConfig.bindAddress = QHostAddress(u"127.0.0.3"_s);
    slaveConfig.master = false;
    slaveConfig.mac = QByteArray::fromHex("0050C2B4A002");
    SimulatedUnit slave(slaveConfig);
    ASSERT_TRUE(slave.start());
    host->addUnit(&slave);

    sendManagement("@ZRdev");
    const auto first = await(management);
    const auto second = await(management);
    ASSERT_TRUE(first && second);
    QStringList roles{QString::fromLatin1(first->data()).section(u',', 6, 6),
                      QString::fromLatin1(second->data()).section(u',', 6, 6)};
    // Sorted, since the replies may come in either order.
    roles.sort();
    EXPECT_EQ(roles, (QStringList{u"M"_s, u"S"_s}));
    EXPECT_NE(first->senderAddress(), second->senderAddress());

    // The same link port on the slave's address reaches the slave, which answers from its own
    // address.
    link.writeDatagram("V2" + unitframe::framed(QByteArray::fromHex("C04A")),
                       slaveConfig.bindAddress, slaveConfig.linkPort);
    const auto reply = await(link);
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->senderAddress(), slaveConfig.bindAddress);
}

TEST(SerialLine, CutsTheStreamIntoCheckedMessages)
{
    SerialLine line;
    QSignalSpy messages(&line, &SerialLine::messageReceived);
    QSignalSpy dropped(&line, &SerialLine::bytesDropped);

    // A partial message is held until its remaining bytes arrive, and two messages in one chunk
    // are split by their counts, 3 bytes each here.
    line.take(QByteArray::fromHex("C04A"));
    EXPECT_EQ(messages.count(), 0) << "the message is not complete yet";
    line.take(QByteArray::fromHex("0A001111"));
    ASSERT_EQ(messages.count(), 2);
    EXPECT_EQ(messages.at(0).at(0).toByteArray(), QByteArray::fromHex("C04A0A"));
    EXPECT_EQ(messages.at(1).at(0).toByteArray(), QByteArray::fromHex("001111"));
    EXPECT_EQ(dropped.count(), 0);

    // A stray byte whose candidate fails its checksum is dropped, then the line resyncs.
    line.take(QByteArray::fromHex("20C04A0A"));
    ASSERT_EQ(messages.count(), 3);
    EXPECT_EQ(messages.at(2).at(0).toByteArray(), QByteArray::fromHex("C04A0A"));
    ASSERT_EQ(dropped.count(), 1);
    EXPECT_EQ(dropped.at(0).at(0).toByteArray(), QByteArray::fromHex("20"));
}

#ifdef Q_OS_UNIX
TEST(SerialLine, AUnitAnswersOverAPseudoTerminal)
{
    SerialLine line;
    // open creates the pseudo-terminal, and path() names its other end.
    ASSERT_TRUE(line.open()) << line.errorString().toStdString();
    UnitConfig config;
    config.bindAddress = QHostAddress(u"127.0.0.2"_s);
    SimulatedUnit unit(config);
    unit.attachSerial(&line);

    // O_NOCTTY keeps the terminal from becoming the test process's controlling terminal.
    const int computerEnd = ::open(line.path().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    ASSERT_GE(computerEnd, 0);
    const QByteArray test = QByteArray::fromHex("C04A0A");
    ASSERT_EQ(::write(computerEnd, test.constData(), std::size_t(test.size())), 3);

    QByteArray received;
    ::fcntl(computerEnd, F_SETFL, O_NONBLOCK);
    // The fd was made non-blocking above, so read returns at once when nothing is there. qWaitFor
    // retries it while running the event loop that lets the unit answer.
    const bool answered = QTest::qWaitFor(
        [&] {
            char buffer[64];
            const ssize_t count = ::read(computerEnd, buffer, sizeof buffer);
            if (count > 0)
                received.append(buffer, count);
            // Four bytes make the whole connection test reply.
            return received.size() >= 4;
        },
        2000);
    ::close(computerEnd);
    EXPECT_TRUE(answered);
    EXPECT_EQ(received, QByteArray::fromHex("D14A011C"));
}
#endif

TEST(SerialLine, DropsADamagedMessageWholeAndRunsALongTrackNameToItsChecksum)
{
    SerialLine line;
    QSignalSpy messages(&line, &SerialLine::messageReceived);
    QSignalSpy dropped(&line, &SerialLine::bytesDropped);
    QSignalSpy damaged(&line, &SerialLine::checksumFailed);

    // The connection test with a wrong checksum, then a poll: nothing of the test is
    // taken for the start of another message.
    line.take(QByteArray::fromHex("C04A0B001111"));
    ASSERT_EQ(damaged.count(), 1);
    EXPECT_EQ(damaged.at(0).at(0).toByteArray(), QByteArray::fromHex("C04A0B"));
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.at(0).at(0).toByteArray(), QByteArray::fromHex("001111"));
    EXPECT_EQ(dropped.count(), 0);

    // A track name longer than eight characters is sent whole, past its count nibble.
    const QByteArray longName = unitframe::framed(QByteArray::fromHex("C94205") + "Surround Left");
    // Count nibble 9 calls for 12 bytes, but the line keeps taking bytes past them until a
    // checksum fits. Here that is 17 bytes: C9 42 05, thirteen letters and the checksum.
    line.take(longName.left(12));
    line.take(longName.mid(12));
    ASSERT_EQ(messages.count(), 2);
    EXPECT_EQ(messages.at(1).at(0).toByteArray(), longName);

    // One that no checksum fits is judged once no more bytes come.
    QByteArray broken = longName;
    // Changing the checksum byte leaves no length at which a checksum fits.
    broken.back() = char(broken.back() + 1);
    line.take(broken);
    EXPECT_EQ(damaged.count(), 1) << "still waiting for the rest of the name";
    // After waiting in vain, the line reports the 12 bytes the count called for as damaged.
    EXPECT_TRUE(QTest::qWaitFor([&] { return damaged.count() == 2; }, 2000));
    EXPECT_EQ(damaged.at(1).at(0).toByteArray(), broken.left(12));
    EXPECT_EQ(messages.count(), 2);
}

TEST(SerialLine, AUnitCountsStrayBytesWrongChecksumsAndUnknownMessages)
{
    SerialLine line;
    SimulatedUnit unit{UnitConfig{}};
    unit.attachSerial(&line);
    QStringList log;
    QObject::connect(&unit, &SimulatedUnit::logLine,
                     [&](const QString &line) { log.append(line); });

    line.take(QByteArray::fromHex("C04A0A001111"));
    EXPECT_EQ(unit.messagesReceived(), 2);
    EXPECT_EQ(unit.violations(), 0);

    // A stray byte, a damaged connection test and a frame the computer never sends.
    line.take(QByteArray::fromHex("20C04A0B001212"));
    EXPECT_EQ(unit.messagesReceived(), 3) << "the unknown frame is answered as before";
    // 00 12 carries a fitting checksum, so it is taken and answered yet counted as unknown. The
    // stray 20 and the bad checksum make up the other two violations, logged in arrival order.
    EXPECT_EQ(unit.violations(), 3);
    const QStringList marked = log.filter(u"VIOLATION: "_s);
    ASSERT_EQ(marked.size(), 3);
    EXPECT_TRUE(marked.at(0).contains(u"start no message, dropped: 20"_s));
    EXPECT_TRUE(marked.at(1).contains(u"wrong checksum, not answered: C0 4A 0B"_s));
    EXPECT_TRUE(marked.at(2).contains(u"not a message the computer sends: 00 12"_s));
}

// The program binds its link port on 0.0.0.0 with ReuseAddressHint, which on Linux sets
// SO_REUSEADDR; Qt's default mode there sets nothing and shares no port at all.
constexpr QAbstractSocket::BindMode programBindMode = QAbstractSocket::ReuseAddressHint;

TEST(UnitSimBind, OnItsOwnAddressTheUnitSharesTheLinkPortWithTheProgram)
{
    // Both bind orders must work, since either the program or the unit may start first.
    for (const bool programFirst : {true, false}) {
        SCOPED_TRACE(programFirst ? "program bound first" : "unit bound first");
        QUdpSocket probe;
        // Learns a free port, then frees it for both sockets to bind.
        ASSERT_TRUE(probe.bind(QHostAddress::AnyIPv4, 0));
        UnitConfig config;
        config.linkPort = probe.localPort();
        probe.close();
        SimulatedUnit unit(config);
        ASSERT_EQ(unit.config().bindAddress, unitAddress);
        QUdpSocket program;
        const auto bindProgram = [&] {
            return program.bind(QHostAddress::AnyIPv4, config.linkPort, programBindMode);
        };
        if (programFirst) {
            ASSERT_TRUE(bindProgram());
        }
        ASSERT_TRUE(unit.start()) << unit.errorString().toStdString();
        if (!programFirst) {
            ASSERT_TRUE(bindProgram());
        }

        const QByteArray test = "V2" + unitframe::framed(QByteArray::fromHex("C04A"));
        // Sent to the unit's address on the port that both sockets hold.
        program.writeDatagram(test, unitAddress, config.linkPort);
        ASSERT_TRUE(QTest::qWaitFor([&] { return program.hasPendingDatagrams(); }, 2000));
        const QNetworkDatagram first = program.receiveDatagram();
        EXPECT_EQ(first.senderAddress(), unitAddress) << "the program heard its own datagram";
        EXPECT_EQ(first.data(), "V2" + QByteArray::fromHex("D14A011C"));
        EXPECT_EQ(unit.messagesReceived(), 1);
        // Nothing else follows, so the request reached the unit alone.
        EXPECT_FALSE(QTest::qWaitFor([&] { return program.hasPendingDatagrams(); }, 100));
    }
}

TEST(UnitSimBind, OnTheAnyAddressTheUnitHoldsTheLinkPortAlone)
{
    QUdpSocket program;
    // Bound first, the way the program binds, on the any address.
    ASSERT_TRUE(program.bind(QHostAddress::AnyIPv4, 0, programBindMode));
    UnitConfig config;
    config.bindAddress = QHostAddress(QHostAddress::AnyIPv4);
    config.linkPort = program.localPort();

    // The program came first: the unit does not share and says what to do instead.
    SimulatedUnit late(config);
    EXPECT_FALSE(late.start());
    EXPECT_TRUE(late.errorString().contains(u"in use on this host"_s))
        << late.errorString().toStdString();
    EXPECT_TRUE(late.errorString().contains(u"127.0.0.2"_s));
    program.close();

    // The unit came first: no socket on this host gets the port, whatever its mode.
    SimulatedUnit alone(config);
    ASSERT_TRUE(alone.start()) << alone.errorString().toStdString();
    using Bind = std::pair<QHostAddress, QAbstractSocket::BindMode>;
    // Each bind fails with AddressInUseError, whether on the any address or on the computer's own,
    // and whether with the program's mode, the platform default, or share plus reuse.
    for (const auto &[address, mode] :
         {Bind{QHostAddress::AnyIPv4, programBindMode}, Bind{computer, programBindMode},
          Bind{QHostAddress::AnyIPv4, QAbstractSocket::DefaultForPlatform},
          Bind{QHostAddress::AnyIPv4,
               QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint}}) {
        QUdpSocket other;
        EXPECT_FALSE(other.bind(address, config.linkPort, mode))
            << address.toString().toStdString();
        EXPECT_EQ(other.error(), QAbstractSocket::AddressInUseError);
    }
}

} // namespace
