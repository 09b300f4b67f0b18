/*
 * Runs the program's UDP side against simulated units and plain sockets on loopback. The fixture
 * opens the management socket, and discovery replies fill the device table, which selects units
 * and binds the link socket on the port they report. router.v2write then sends prefixed messages
 * that the units answer, and each answer disarms its reply wait. Derived fixtures add the traffic
 * monitor's pcapng capture, read back through header offsets, and a socket on the management port
 * that hears the broadcasts. With these the tests check the reply watch, warnings, failures and
 * batching, and teardown checks what the simulated units saw.
 */
#include "platform/udpsocketoptions.h"
#include "protocol/deviceprotocol.h"
#include "tests/network/linksfixture.h"
#include "tests/support/pcapngreader.h"
#include "tools/unitsim/serialline.h"
#include "tools/unitsim/simulatedunit.h"
#include "tools/unitsim/simulatorhost.h"

#include <QNetworkDatagram>
#include <QRegularExpression>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QHostAddress computer(u"127.0.0.1"_s);
const QHostAddress masterAddress(u"127.0.0.2"_s);
const QHostAddress slaveAddress(u"127.0.0.3"_s);
const QHostAddress strangerAddress(u"127.0.0.9"_s);
const QByteArray connectionTest = QByteArray::fromHex("C04A0A");
const QByteArray acknowledgement = QByteArray::fromHex("100111");

// Ports appear in the log as uppercase hex without padding, so 10006 is written "2716".
QString hex(quint16 port)
{
    return QString::number(port, 16).toUpper();
}

int hopLimit(const QUdpSocket &socket)
{
    // -1 stands for a hop limit the socket option could not give.
    return udpsocketoptions::hopLimit(socket).value_or(-1);
}

} // namespace

// The links against simulated units on loopback addresses of their own: the program's
// "broadcasts" go to the simulator's management port and the units answer from
// 127.0.0.2 (master) and 127.0.0.3 (slave) on the link port both report.
class UdpLinksTest : public LinksFixture
{
protected:
    UdpLinksTest()
    {
        // Every test starts with the management socket bound. setWindowShowing(true) lets datagram
        // lines into the log, which hides them while the window is hidden.
        links.management().open();
        links.setWindowShowing(true);
    }

    // The unit binds its own loopback address and hears broadcasts on the management port. It
    // answers to the program's reply port and reports the test's link port. The unit name tells
    // master rows from slave rows.
    UnitConfig unitConfig(const QHostAddress &address, bool master, const QByteArray &mac) const
    {
        UnitConfig config;
        config.bindAddress = address;
        config.discoveryPort = endpoints.managementPort;
        config.replyPort = endpoints.replyPort;
        config.linkPort = linkPort;
        config.master = master;
        config.mac = mac;
        config.unitName = master ? u"Stage-M"_s : u"Stage-S"_s;
        return config;
    }

    void startUnits(bool withSlave = true)
    {
        // The host takes the program's broadcasts on the management port and passes them to the
        // units added to it.
        host = std::make_unique<SimulatorHost>(endpoints.managementPort);
        ASSERT_TRUE(host->start());
        master = std::make_unique<SimulatedUnit>(
            unitConfig(masterAddress, true, QByteArray::fromHex("0050C2B4A001")));
        ASSERT_TRUE(master->start());
        host->addUnit(master.get());
        if (withSlave) {
            slave = std::make_unique<SimulatedUnit>(
                unitConfig(slaveAddress, false, QByteArray::fromHex("0050C2B4A002")));
            ASSERT_TRUE(slave->start());
            host->addUnit(slave.get());
        }
    }

    // What the program sent the simulated units must have been exactly as promised.
    void TearDown() override
    {
        if (host) {
            EXPECT_EQ(host->violations(), 0);
        }
        // Tests may reset a unit early, hence the null checks.
        for (const SimulatedUnit *unit : {master.get(), slave.get()}) {
            if (unit) {
                EXPECT_EQ(unit->violations(), 0) << qPrintable(unit->label());
            }
        }
    }

    bool discoverUnits(int masters, int slaves)
    {
        table.discover();
        // Waits, up to qWaitFor's default five seconds, for exactly these row counts in the master
        // and slave lists.
        return QTest::qWaitFor([&] {
            return table.list(0).rowCount() == masters && table.list(1).rowCount() == slaves;
        });
    }

    // A peer the program has not selected, or one posing as a unit's address.
    void sendLinkDatagram(const QHostAddress &from, const QByteArray &datagram)
    {
        QUdpSocket peer;
        // Port 0 lets the system choose the source port. Only the source address matters to the
        // program.
        ASSERT_TRUE(peer.bind(from, 0));
        ASSERT_EQ(peer.writeDatagram(datagram, computer, linkPort), datagram.size());
    }

    // Chosen once per test and shared by the units' reports and the program's link socket.
    quint16 linkPort = freeUdpPort();
    std::unique_ptr<SimulatorHost> host;
    std::unique_ptr<SimulatedUnit> master;
    std::unique_ptr<SimulatedUnit> slave;
};

TEST_F(UdpLinksTest, DiscoveryListsMasterAndSlaveAndBindsTheLinkForBoth)
{
    startUnits();
    ASSERT_TRUE(discoverUnits(1, 1));
    QCoreApplication::processEvents();

    // Discovery alone selects both units.
    EXPECT_TRUE(links.fconnected(0));
    EXPECT_TRUE(links.fconnected(1));
    EXPECT_TRUE(table.indicatorGreen(0));
    EXPECT_TRUE(table.indicatorGreen(1));
    EXPECT_EQ(links.linkSocket().localPort(), linkPort);
    EXPECT_EQ(table.list(0).cell(0, DeviceListModel::UnitName), u"Stage-M"_s);
    EXPECT_EQ(table.list(1).cell(0, DeviceListModel::IpAddress), u"127.0.0.3"_s);
    // The port in the selected-unit text is decimal, unlike the log.
    EXPECT_EQ(table.kselected(1), u"VK-2: Stage-S, IP Address: 127.0.0.3, Mac Address: 00 50 "
                                  "C2 B4 A0 02, Port: "_s +
                                      QString::number(linkPort));

    // Oldest last: the request, then per reply its datagram and "Data Received".
    const QStringList lines = logLines();
    // Two replies of two lines each plus the request make five lines, newest first, so the request
    // sits at index 4.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines.last(), u"UDP1 Tx : %1 127.0.0.1@ZRdev"_s.arg(hex(endpoints.managementPort)));
    // Each reply is shown whole, up to the link port at its end.
    const QRegularExpression reply(
        uR"(^udp1 Rx : [0-9A-F]+ 127\.0\.0\.[23]\*ZRdev,VK-2,build:2026-12-01,Stage-[MS],.*,port:)"_s +
        hex(linkPort) + u'$');
    // Reply lines use small "udp1". Indexes 3 and 1 hold the two replies, in whichever order they
    // came.
    EXPECT_TRUE(reply.match(lines.at(3)).hasMatch()) << qPrintable(lines.at(3));
    EXPECT_TRUE(reply.match(lines.at(1)).hasMatch()) << qPrintable(lines.at(1));
    EXPECT_EQ(lines.at(2), u"Data Received"_s);
    EXPECT_EQ(lines.at(0), u"Data Received"_s);
}

TEST_F(UdpLinksTest, ATwinWithTheMacInSmallLettersAndAMalformedReplyAreTakenAsTheyCome)
{
    startUnits();
    // The twin copies the master's configuration, MAC included, at another address and writes that
    // MAC in small letters.
    UnitConfig twinConfig = master->config();
    twinConfig.bindAddress = QHostAddress(u"127.0.0.4"_s);
    twinConfig.quirks.lowerCaseMac = true;
    SimulatedUnit twin(twinConfig);
    ASSERT_TRUE(twin.start());
    host->addUnit(&twin);
    ASSERT_TRUE(twin.discoveryReply().contains("00 50 c2 b4 a0 01"));

    table.discover();
    QUdpSocket stranger;
    ASSERT_TRUE(stranger.bind(strangerAddress, 0));
    // A reply with only a device field has no master role, so the table lists it among the slaves.
    stranger.writeDatagram("*ZRdev,VE-3", computer, endpoints.replyPort);
    // Four replies: master, slave, twin and the stranger.
    ASSERT_TRUE(QTest::qWaitFor([&] { return logLines().count(u"Data Received"_s) == 4; }));
    EXPECT_EQ(table.list(0).rowCount(), 1) << "the twin is the same unit";
    ASSERT_EQ(table.list(1).rowCount(), 2);
    // The two slave rows can come in either order, so the malformed one is found by its device.
    const int malformed = table.list(1).cell(0, DeviceListModel::Device) == u"VE-3"_s ? 0 : 1;
    EXPECT_EQ(table.list(1).cell(malformed, DeviceListModel::IpAddress), u"127.0.0.9"_s);
    EXPECT_EQ(table.list(1).cell(malformed, DeviceListModel::MacAddress), QString());
    EXPECT_EQ(twin.violations(), 0);
}

TEST_F(UdpLinksTest, RepliesWithASmallPrefixAndPaddingAreCutToTheirMessage)
{
    host = std::make_unique<SimulatorHost>(endpoints.managementPort);
    ASSERT_TRUE(host->start());
    UnitConfig config = unitConfig(masterAddress, true, QByteArray::fromHex("0050C2B4A001"));
    config.quirks.lowerCasePrefix = true;
    // The unit answers with a small "v2" and thirty padding bytes after its answer.
    config.quirks.replyPadding = 30;
    master = std::make_unique<SimulatedUnit>(config);
    ASSERT_TRUE(master->start());
    host->addUnit(master.get());
    ASSERT_TRUE(discoverUnits(1, 0));

    router.v2write(connectionTest);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !waits.replyAwaited(); }));
    ASSERT_EQ(arrived.size(), 1);
    // The four-byte answer plus the first sixteen padding bytes make up the twenty bytes the link
    // keeps.
    EXPECT_EQ(arrived.first(), QByteArray::fromHex("D14A011C") + QByteArray(16, '\0'));
}

TEST_F(UdpLinksTest, AMessageGoesToTheSlaveThenTheMasterAndEachReplyEndsItsWait)
{
    startUnits();
    ASSERT_TRUE(discoverUnits(1, 1));
    // Clearing the log leaves only the lines of this exchange.
    links.log().clear();

    router.v2write(connectionTest);
    EXPECT_EQ(waits.waitack(), ReplyWaits::armed);
    EXPECT_EQ(waits.waitack2(), ReplyWaits::armed);
    const QString port = hex(linkPort);
    // The log is newest first, so the slave's line was written before the master's. Each line
    // gives the hex port, the address, the prefix and the message bytes.
    EXPECT_EQ(logLines(), (QStringList{
                              u"UDP_rs422 M Tx-M : %1 127.0.0.2V2 C0 4A 0A "_s.arg(port),
                              u"UDP_rs422 S Tx-S : %1 127.0.0.3V2 C0 4A 0A "_s.arg(port),
                          }));

    ASSERT_TRUE(QTest::qWaitFor([&] { return !waits.replyAwaited(); }));
    EXPECT_EQ(master->messagesReceived(), 1);
    EXPECT_EQ(slave->messagesReceived(), 1);
    ASSERT_EQ(arrived.size(), 2);
    // The watch hears each arrival through the fixture's connection.
    EXPECT_TRUE(watch.connectLit());
    // Lets the received lines reach the log. They are then the two newest, in either order.
    QCoreApplication::processEvents();
    const QStringList received = logLines().mid(0, 2);
    EXPECT_TRUE(received.contains(u"UDP_rs422 Rx-M : %1 127.0.0.2V2 D1 4A 01 1C "_s.arg(port)))
        << qPrintable(received.join(u'|'));
    EXPECT_TRUE(received.contains(u"UDP_rs422 Rx-S : %1 127.0.0.3V2 D1 4A 01 1C "_s.arg(port)))
        << qPrintable(received.join(u'|'));
}

TEST_F(UdpLinksTest, OnlyTheMasterSelectedGetsTheMessage)
{
    startUnits(false);
    ASSERT_TRUE(discoverUnits(1, 0));
    router.v2write(connectionTest);
    EXPECT_EQ(waits.waitack(), ReplyWaits::armed);
    // With no slave selected, its wait is never armed.
    EXPECT_EQ(waits.waitack2(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !waits.replyAwaited(); }));
    EXPECT_EQ(master->messagesReceived(), 1);
}

TEST_F(UdpLinksTest, OnlyTheSlaveSelectedGetsTheMessage)
{
    startUnits();
    ASSERT_TRUE(discoverUnits(1, 1));
    // Both selections are dropped, and clicking the slave row then selects only the slave.
    links.disconnectUnits();
    table.cellClicked(1, 0, DeviceListModel::Device);
    ASSERT_TRUE(links.fconnected(1));
    links.log().clear();

    router.v2write(connectionTest);
    EXPECT_EQ(waits.waitack(), 0);
    EXPECT_EQ(waits.waitack2(), ReplyWaits::armed);
    EXPECT_EQ(logLines(),
              QStringList{u"UDP_rs422 S Tx-S : %1 127.0.0.3V2 C0 4A 0A "_s.arg(hex(linkPort))});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !waits.replyAwaited(); }));
    EXPECT_EQ(slave->messagesReceived(), 1);
    EXPECT_EQ(master->messagesReceived(), 0);
}

TEST_F(UdpLinksTest, AUnitHeardOnTheLinkEndsTheSilenceAndDisarmsTheReplyWatch)
{
    startUnits(false);
    ASSERT_TRUE(discoverUnits(1, 0));
    // The units are removed so that only the test's datagram can answer.
    host.reset();
    master.reset();
    // Ticking with no unit left builds up the silence that the link datagram below must clear.
    for (int tick = 0; tick < 49; ++tick)
        idleTick();
    // The broadcast arms the reply watch, so target1 is nonzero until something answers.
    links.management().Tx_udp("@ZRdev");
    ASSERT_NE(links.management().target1(), 0);

    sendLinkDatagram(masterAddress, "V2" + acknowledgement);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !arrived.isEmpty(); }));
    // The datagram from the selected master's address resets both the silence count and the reply
    // watch.
    EXPECT_EQ(watch.comscheck(), 0);
    EXPECT_EQ(links.management().target1(), 0);
    monitor.setShowing(true);
    idleTick();
    // flush moves pending monitor lines into the model before they are counted.
    monitor.lines().flush();
    EXPECT_EQ(monitor.lines().rowCount(), 0) << "no poll on the tick after the answer";
}

TEST_F(UdpLinksTest, OverlongMessagesAndCommandsAreWarnedOfAndSentAllTheSame)
{
    startUnits(false);
    ASSERT_TRUE(discoverUnits(1, 0));
    host.reset();
    master.reset();
    QUdpSocket unit;
    // ReuseAddressHint lets this socket take the master's address and link port in place of the
    // removed unit.
    ASSERT_TRUE(unit.bind(masterAddress, linkPort, QAbstractSocket::ReuseAddressHint));

    const QByteArray longMessage(1501, '\x01');
    router.v2write(longMessage);
    // The 1501-byte message draws one warning and still leaves whole, after its prefix.
    EXPECT_EQ(dialogs.messages, QStringList{u" UDP Datagram to Log"_s});
    ASSERT_TRUE(QTest::qWaitFor([&] { return unit.hasPendingDatagrams(); }));
    EXPECT_EQ(unit.receiveDatagram().data(), "V2" + longMessage);

    // The command, and then the whole broadcast twelve bytes longer, are each too long.
    EXPECT_TRUE(links.macwrite(QByteArray(301, 'c'), 0));
    // The 301-byte command and the broadcast carrying it each draw a warning. "@ZRMac" and the six
    // MAC bytes add twelve, making 313. With the warning above, that is three.
    EXPECT_EQ(dialogs.messages, QStringList(3, u" UDP Datagram to Log"_s));
}

TEST_F(UdpLinksTest, OnlyASelectedUnitsOwnAnswerEndsItsWait)
{
    startUnits();
    ASSERT_TRUE(discoverUnits(1, 1));
    // Both units now fall silent, so that only the test's datagrams answer.
    host.reset();
    master.reset();
    slave.reset();
    // Both waits are armed with no unit left to answer.
    router.v2write(connectionTest);
    ASSERT_EQ(waits.waitack(), ReplyWaits::armed);
    ASSERT_EQ(waits.waitack2(), ReplyWaits::armed);
    // With the units gone, the link socket hears the two messages itself, from the
    // computer's own address: no answer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return arrived.size() == 2; }));
    // Clearing the loopback echoes makes the counts below start from zero.
    arrived.clear();

    // A message from an address of no selected unit arrives but ends no wait.
    sendLinkDatagram(strangerAddress, "V2" + acknowledgement);
    ASSERT_TRUE(QTest::qWaitFor([&] { return arrived.size() == 1; }));
    EXPECT_EQ(waits.waitack(), ReplyWaits::armed);
    EXPECT_EQ(waits.waitack2(), ReplyWaits::armed);

    // The slave's address ends only the slave's wait, even with the small prefix.
    sendLinkDatagram(slaveAddress, "v2" + acknowledgement);
    ASSERT_TRUE(QTest::qWaitFor([&] { return arrived.size() == 2; }));
    EXPECT_EQ(waits.waitack(), ReplyWaits::armed);
    EXPECT_EQ(waits.waitack2(), 0);

    // The master's own address ends the master's wait.
    sendLinkDatagram(masterAddress, "V2" + acknowledgement);
    ASSERT_TRUE(QTest::qWaitFor([&] { return arrived.size() == 3; }));
    EXPECT_EQ(waits.waitack(), 0);
}

TEST_F(UdpLinksTest, TheLinkTakesTwentyBytesAfterThePrefixAndDropsOtherDatagrams)
{
    startUnits(false);
    ASSERT_TRUE(discoverUnits(1, 0));
    host.reset();
    master.reset();
    // Two bytes and 23 more make a 25-byte message, which the link cuts to twenty.
    QByteArray longMessage = QByteArray::fromHex("1F0A");
    longMessage.append(23, '\x01');

    sendLinkDatagram(masterAddress, "v2" + longMessage);
    // "X2" is a wrong prefix and a lone "V" is too short, so neither becomes a message.
    sendLinkDatagram(masterAddress, "X2" + acknowledgement);
    sendLinkDatagram(masterAddress, "V");
    sendLinkDatagram(masterAddress, "V2" + acknowledgement);
    // Only the first and the last of the four datagrams arrive.
    ASSERT_TRUE(QTest::qWaitFor([&] { return arrived.size() == 2; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(arrived.at(0), longMessage.left(20));
    EXPECT_EQ(arrived.at(1), acknowledgement);
    // Every datagram is logged, those without the prefix as their text.
    const QStringList unprefixed = logLines().filter(u"127.0.0.2X2"_s);
    ASSERT_EQ(unprefixed.size(), 1);
    EXPECT_TRUE(unprefixed.first().startsWith(u"UDP_rs422 Rx-M : "_s));
    // The rejected datagram's bytes are logged as text after the address.
    EXPECT_TRUE(unprefixed.first().endsWith(u"127.0.0.2X2\x10\x01\x11"_s));
}

TEST_F(UdpLinksTest, WithTheSerialPortOpenMessagesTakeItAndNotTheNetwork)
{
    startUnits(false);
    ASSERT_TRUE(discoverUnits(1, 0));
    SerialLine line;
    ASSERT_TRUE(line.open()) << qPrintable(line.errorString());
    // The simulated master answers on the serial line, which the program opens through the listed
    // port name.
    master->attachSerial(&line);
    serialPorts.names = {line.path()};
    serial.portopen(0);
    ASSERT_TRUE(serial.serialopen());
    links.log().clear();

    router.v2write(connectionTest);
    EXPECT_EQ(waits.waitack(), ReplyWaits::armed);
    // Over serial only the first wait is armed.
    EXPECT_EQ(waits.waitack2(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !arrived.isEmpty(); }));
    EXPECT_EQ(waits.waitack(), 0);
    EXPECT_EQ(master->messagesReceived(), 1);
    // No UDP link line is logged, so nothing went to the network.
    EXPECT_TRUE(logLines().filter(u"UDP_rs422"_s).isEmpty());
}

// What the traffic monitor's capture holds of a conversation: each datagram between the
// addresses and ports it really travelled, each serial message with its direction.
class CapturedLinksTest : public UdpLinksTest
{
protected:
    CapturedLinksTest()
    {
        // Arriving messages also reach DeviceProtocol::parsev2, with the monitor showing during
        // the test.
        QObject::connect(&links, &DeviceLinks::messageArrived, &protocol, &DeviceProtocol::parsev2);
        monitor.setShowing(true);
    }

    // A captured datagram: IPv4 source and destination, UDP ports, the direction flag and the UDP
    // payload. In these tests the flag is 2 for what the program sent and 1 for what it received.
    struct Seen
    {
        quint32 source;
        quint16 sourcePort;
        quint32 destination;
        quint16 destinationPort;
        quint32 flags;
        QByteArray payload;

        bool operator==(const Seen &) const = default;
    };

    // The datagrams of the capture as the IPv4 headers give them.
    QList<Seen> datagrams() const
    {
        QList<Seen> seen;
        for (const pcapngreader::Packet &packet :
             pcapngreader::packets(monitor.capture().pcapng())) {
            const QByteArray &data = packet.data;
            // The offsets assume a 20-byte IPv4 header: addresses at 12 and 16, UDP ports at 20
            // and 22, and the payload after the 8-byte UDP header at 28.
            seen.append({pcapngreader::bigEndian32(data, 12), pcapngreader::bigEndian16(data, 20),
                         pcapngreader::bigEndian32(data, 16), pcapngreader::bigEndian16(data, 22),
                         packet.flags.value_or(0), data.sliced(28)});
        }
        return seen;
    }

    DeviceProtocol protocol{monitor, router};
};

TEST_F(CapturedLinksTest, EachDatagramKeepsTheAddressesAndPortsItTravelledBetween)
{
    startUnits();
    ASSERT_TRUE(discoverUnits(1, 1));
    router.v2write(connectionTest);
    ASSERT_TRUE(QTest::qWaitFor([&] { return arrived.size() == 2; }));

    const quint32 local = computer.toIPv4Address();
    const QList<Seen> seen = datagrams();
    // The broadcast, the test sent to each unit and each answer make five. The units' discovery
    // replies are not among them.
    ASSERT_EQ(seen.size(), 5);
    // The discovery leaves from the default interface's address and the reply port.
    EXPECT_EQ(seen.at(0),
              (Seen{local, endpoints.replyPort, endpoints.broadcastAddress.toIPv4Address(),
                    endpoints.managementPort, 2, "@ZRdev"}));
    const QByteArray sent = "V2" + connectionTest;
    // Link datagrams leave from and go to the same link port, the slave first.
    EXPECT_EQ(seen.at(1), (Seen{local, linkPort, slaveAddress.toIPv4Address(), linkPort, 2, sent}));
    EXPECT_EQ(seen.at(2),
              (Seen{local, linkPort, masterAddress.toIPv4Address(), linkPort, 2, sent}));
    // The answers come in either order, each to the address it was sent to.
    const QByteArray answer = "V2" + QByteArray::fromHex("D14A011C");
    const QList<Seen> answers = seen.mid(3);
    for (const QHostAddress &unit : {masterAddress, slaveAddress})
        EXPECT_TRUE(
            answers.contains(Seen{unit.toIPv4Address(), linkPort, local, linkPort, 1, answer}))
            << qPrintable(unit.toString());

    monitor.lines().flush();
    EXPECT_EQ(monitor.lines().rowCount(), 4) << "one line for the test sent to both units";
}

TEST_F(CapturedLinksTest, AMessageFromAnAddressOfNoSelectedUnitIsShownAndCapturedAsItCame)
{
    startUnits();
    ASSERT_TRUE(discoverUnits(1, 1));
    host.reset();
    master.reset();
    slave.reset();
    const QHostAddress stranger(u"127.0.0.9"_s);
    // Clearall empties the capture and the lines, so each count starts at zero.
    monitor.Clearall();
    sendLinkDatagram(stranger, "V2" + acknowledgement);
    ASSERT_TRUE(QTest::qWaitFor([&] { return monitor.capture().size() == 1; }));
    ASSERT_EQ(arrived.size(), 1);
    EXPECT_FALSE(links.answeringUnit().has_value()) << "known only while it is handled";
    monitor.lines().flush();
    ASSERT_EQ(monitor.lines().rowCount(), 1);
    // The monitor line gives the direction and the message bytes without the prefix.
    EXPECT_EQ(monitor.lines().line(0), u"Rx-10 01 11 "_s);
    const QList<Seen> seen = datagrams();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen.first().source, stranger.toIPv4Address());
    EXPECT_EQ(seen.first().destination, computer.toIPv4Address());
    EXPECT_EQ(seen.first().destinationPort, linkPort);
    EXPECT_EQ(seen.first().flags, 1u);
    EXPECT_EQ(seen.first().payload, "V2" + acknowledgement);
}

TEST_F(CapturedLinksTest, SerialMessagesAreCapturedWithTheirDirection)
{
    startUnits(false);
    ASSERT_TRUE(discoverUnits(1, 0));
    SerialLine line;
    ASSERT_TRUE(line.open()) << qPrintable(line.errorString());
    master->attachSerial(&line);
    serialPorts.names = {line.path()};
    serial.portopen(0);
    ASSERT_TRUE(serial.serialopen());
    monitor.Clearall();

    router.v2write(connectionTest);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !arrived.isEmpty(); }));
    const QByteArray file = monitor.capture().pcapng();
    // Serial messages get a single link type of their own, and their packets hold the bare message
    // without "V2".
    EXPECT_EQ(pcapngreader::linkTypes(file), QList<quint16>{147});
    const QList<pcapngreader::Packet> packets = pcapngreader::packets(file);
    ASSERT_EQ(packets.size(), 2);
    EXPECT_EQ(packets.at(0).data, connectionTest);
    // The sent message carries flag 2 and the answer flag 1.
    EXPECT_EQ(packets.at(0).flags, std::optional(2u));
    EXPECT_EQ(packets.at(1).data, QByteArray::fromHex("D14A011C"));
    EXPECT_EQ(packets.at(1).flags, std::optional(1u));
}

TEST_F(UdpLinksTest, BothSocketsGoNoFurtherThanTwentyFourHops)
{
    startUnits(false);
    ASSERT_TRUE(discoverUnits(1, 0));
    // Both sockets read back the same limit, DeviceLinks::hopLimit.
    EXPECT_EQ(hopLimit(links.management().socket()), DeviceLinks::hopLimit);
    EXPECT_EQ(hopLimit(links.linkSocket()), DeviceLinks::hopLimit);
}

class ManagementSocketTest : public UdpLinksTest
{
protected:
    // Bound on the computer's address and the management port, where the loopback endpoints
    // deliver the program's broadcasts.
    ManagementSocketTest() { EXPECT_TRUE(units.bind(computer, endpoints.managementPort)); }

    QList<QByteArray> broadcastsHeard()
    {
        QList<QByteArray> heard;
        // Waits up to a second for a first datagram, then drains the rest. An empty list means
        // nothing was sent.
        if (!QTest::qWaitFor([&] { return units.hasPendingDatagrams(); }, 1000))
            return heard;
        while (units.hasPendingDatagrams())
            heard.append(units.receiveDatagram().data());
        return heard;
    }

    void ticks(int count)
    {
        for (int tick = 0; tick < count; ++tick)
            idleTick();
    }

    // Where the units would hear the program's broadcasts.
    QUdpSocket units;
};

TEST_F(ManagementSocketTest, AnOverlongPayloadIsWarnedOfAndSentAllTheSame)
{
    const QByteArray payload(301, 'x');
    // The 301-byte payload draws a warning but still goes out whole.
    links.management().Tx_udp(payload);
    EXPECT_EQ(dialogs.messages, QStringList{u" UDP Datagram to Log"_s});
    EXPECT_EQ(broadcastsHeard(), QList<QByteArray>{payload});
}

TEST_F(ManagementSocketTest, AnAddressedCommandNeedsItsUnitSelected)
{
    // Unit 0 is not selected, so the command is refused with a dialog and nothing leaves.
    EXPECT_FALSE(links.macwrite(QByteArray::fromHex("0203010100FF"), 0));
    EXPECT_EQ(dialogs.messages, QStringList{u"Not Selected"_s});
    EXPECT_TRUE(broadcastsHeard().isEmpty());

    const quint16 port = freeUdpPort();
    // A reply with role "S" and connected "1" selects unit 1 with this MAC.
    table.Udpparse(u"*ZRdev,VK-2,b:1,U,1,m:00 50 C2 B4 A0 07,S,1,p:%1"_s.arg(hex(port)).toLatin1(),
                   u"127.0.0.3"_s);
    ASSERT_TRUE(links.fconnected(1));
    EXPECT_TRUE(links.macwrite(QByteArray::fromHex("0203010102FF"), 1));
    // The command leaves as "@ZRMac", the six MAC bytes, then the command bytes.
    EXPECT_EQ(broadcastsHeard(),
              QList<QByteArray>{"@ZRMac" + QByteArray::fromHex("0050C2B4A0070203010102FF")});
    // Only units 0 and 1 exist.
    EXPECT_THROW(links.macwrite("x", 2), std::out_of_range);
}

TEST_F(ManagementSocketTest, AnUnansweredBroadcastIsReportedOnceOnItsFourthTick)
{
    // Ten ticks come first, since a broadcast soon after the start is never reported.
    ticks(10);
    links.management().Tx_udp("@ZRdev");
    ticks(3);
    // Three ticks after the broadcast there is still no report.
    EXPECT_TRUE(logLines().filter(u"No Reply"_s).isEmpty());
    ticks(1);
    // The report as it stands, and where the broadcast left on a line of its own above it.
    EXPECT_EQ(logLines().mid(0, 2),
              (QStringList{u"The broadcast left on lo, address 127.0.0.1, mask 255.0.0.0"_s,
                           u"Error: 00 - No Reply, try different network interface or set "
                           "subnet address"_s}));
    // Later ticks do not repeat the report.
    ticks(10);
    EXPECT_EQ(logLines().filter(u"No Reply"_s).size(), 1);
}

TEST_F(ManagementSocketTest, AnyDatagramWithinFourTicksDisarmsTheWatch)
{
    ticks(10);
    links.management().Tx_udp("@ZRdev");
    ticks(2);
    QUdpSocket unit;
    ASSERT_TRUE(unit.bind(masterAddress, 0));
    // Any datagram on the reply port disarms the watch, even one that is not a discovery reply.
    unit.writeDatagram("*ZRntpio,1", computer, endpoints.replyPort);
    ASSERT_TRUE(QTest::qWaitFor([&] { return logLines().contains(u"Data Received"_s); }));
    EXPECT_EQ(links.management().target1(), 0);
    ticks(10);
    EXPECT_TRUE(logLines().filter(u"No Reply"_s).isEmpty());
}

TEST_F(ManagementSocketTest, ABroadcastSoonAfterTheStartIsNeverReported)
{
    links.management().Tx_udp("@ZRdev");
    ticks(20);
    EXPECT_TRUE(logLines().filter(u"No Reply"_s).isEmpty());
}

TEST_F(ManagementSocketTest, DatagramLinesWaitForTheWindowButOtherLinesDoNot)
{
    links.setWindowShowing(false);
    links.log().clear();
    links.management().Tx_udp("@ZRdev");
    QUdpSocket unit;
    ASSERT_TRUE(unit.bind(masterAddress, 0));
    unit.writeDatagram("*ZRpallet", computer, endpoints.replyPort);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !logLines().isEmpty(); }));
    // While the window is hidden, the request and reply lines are held back and only "Data
    // Received" is logged.
    EXPECT_EQ(logLines(), QStringList{u"Data Received"_s});
}

TEST_F(ManagementSocketTest, ASocketErrorIsLoggedWithItsCode)
{
    // Larger than any datagram can be.
    links.management().Tx_udp(QByteArray(70000, 'x'));
    // 70000 bytes exceed the largest UDP payload, so the write fails and the socket's error is
    // logged.
    EXPECT_TRUE(logLines().contains(u"UDP1 Error: 0 - Unknown Error"_s))
        << qPrintable(logLines().join(u'|').left(300));
}

TEST_F(ManagementSocketTest, AnUnboundSocketSendsNothingAndSaysSo)
{
    // An interface without an address leaves the socket unbound.
    links.management().setInterface(NetworkInterfaceList::Interface{u"gone"_s, QHostAddress(), 7});
    ASSERT_EQ(links.management().socket().state(), QAbstractSocket::UnconnectedState);
    ticks(10);
    links.log().clear();
    // The send fails at once and arms nothing.
    EXPECT_FALSE(links.management().Tx_udp("@ZRdev"));
    EXPECT_EQ(links.management().target1(), 0) << "nothing went out to be answered";
    EXPECT_EQ(logLines(), QStringList{u"UDP1 Error: 106 - Not connected"_s});
    EXPECT_TRUE(broadcastsHeard().isEmpty());
    EXPECT_EQ(links.management().socket().state(), QAbstractSocket::UnconnectedState)
        << "a send must not bind the socket to a random port";

    // The slave is selected directly, without discovery.
    links.selectUnit(1, {u"127.0.0.3"_s, u"0050C2B4A007"_s, freeUdpPort()});
    ASSERT_TRUE(links.fconnected(1));
    // The failure is reported in a dialog naming the slave unit.
    EXPECT_FALSE(links.macwrite(QByteArray::fromHex("0203010102FF"), 1));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages.first().startsWith(
        u"The command for the slave unit did not leave this computer: "_s))
        << qPrintable(dialogs.messages.first());
}

TEST_F(ManagementSocketTest, AnInterfaceThatIsGoneMakesTheCommandFail)
{
    // The index of an adapter that was unplugged.
    links.management().setInterface(NetworkInterfaceList::Interface{u"usb0"_s, computer, 99999});
    // The master is selected while the interface names an index that no adapter has.
    links.selectUnit(0, {u"127.0.0.2"_s, u"0050C2B4A001"_s, freeUdpPort()});
    EXPECT_FALSE(links.macwrite(QByteArray::fromHex("0203010102FF"), 0));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages.first().startsWith(
        u"The command for the master unit did not leave this computer: "_s))
        << qPrintable(dialogs.messages.first());
    EXPECT_TRUE(broadcastsHeard().isEmpty());
}

TEST_F(ManagementSocketTest, AMacAddressThatIsNotSixBytesSendsNoCommand)
{
    // Too few pairs, colon-separated pairs and empty text each fail the six-byte check.
    for (const QString &mac : {u"00 50 C2 B4 A0"_s, u"00:50:C2:B4:A0:01"_s, QString()}) {
        SCOPED_TRACE(mac.toStdString());
        dialogs.messages.clear();
        links.selectUnit(0, {u"127.0.0.2"_s, mac, freeUdpPort()});
        ASSERT_TRUE(links.fconnected(0)) << "device messages need no MAC address";
        EXPECT_FALSE(links.macwrite(QByteArray::fromHex("0203010102FF"), 0));
        EXPECT_EQ(dialogs.messages,
                  QStringList{u"The master unit's MAC address \"%1\" does not give six bytes; "
                              "nothing was sent."_s.arg(mac)});
    }
    EXPECT_TRUE(broadcastsHeard().isEmpty());
}

TEST_F(ManagementSocketTest, ASecondCopyOfTheProgramHearsPortInUse)
{
    TrafficMonitor otherMonitor;
    // A second DeviceLinks on the same endpoints, as a second copy of the program would have,
    // finds the reply port taken.
    DeviceLinks second{otherMonitor, dialogs, faults, endpoints, interfaces};
    second.management().open();
    QCoreApplication::processEvents();
    EXPECT_EQ(second.management().socket().state(), QAbstractSocket::UnconnectedState);
    const QStringList lines = second.log().lines();
    EXPECT_TRUE(lines.contains(u"UDP1 Error: 105 - Port in Use"_s)) << qPrintable(lines.join(u'|'));
    // The failure report is logged after the port error, so it is the newest line.
    EXPECT_EQ(lines.first(), u"UDP1 connection failed!"_s);
    EXPECT_FALSE(second.management().Tx_udp("@ZRdev"));
}

TEST_F(ManagementSocketTest, ADatagramLongerThanAFrameIsDroppedUnread)
{
    QUdpSocket unit;
    ASSERT_TRUE(unit.bind(masterAddress, 0));
    const QByteArray normal = "*ZRdev,VK-2,b:1,U,1,m:0050C2B4A001,M,1,p:2716";
    // The padding makes the datagram longer than ManagementLink::maxDatagram.
    const QByteArray padded = normal + "," + QByteArray(ManagementLink::maxDatagram, 'x');
    links.management().Tx_udp("@ZRdev");
    ASSERT_NE(links.management().target1(), 0);
    unit.writeDatagram(padded, computer, endpoints.replyPort);
    ASSERT_TRUE(QTest::qWaitFor([&] { return links.management().target1() == 0; }))
        << "a datagram too long to read still answers the broadcast";
    unit.writeDatagram(normal, computer, endpoints.replyPort);
    ASSERT_TRUE(QTest::qWaitFor([&] { return logLines().contains(u"Data Received"_s); }));
    // A short wait catches any second "Data Received" the padded datagram might have caused.
    QTest::qWait(20);
    EXPECT_EQ(logLines().count(u"Data Received"_s), 1);
    // The normal reply has role "M", so it fills one master row.
    EXPECT_EQ(table.list(0).rowCount(), 1);
}

TEST_F(ManagementSocketTest, TheReplyWatchCountFoldsBackAndStillReportsOnTime)
{
    // Stopping two ticks short of the fold means the four ticks after the broadcast run across the
    // fold back.
    while (links.management().tcount() < ManagementLink::replyWatchFold - 2)
        links.management().replyWatchTick();
    links.management().Tx_udp("@ZRdev");
    ticks(3);
    EXPECT_TRUE(logLines().filter(u"No Reply"_s).isEmpty());
    ticks(1);
    EXPECT_EQ(logLines().filter(u"No Reply"_s).size(), 1);
    // The tick count has folded back below replyWatchFold.
    EXPECT_LT(links.management().tcount(), ManagementLink::replyWatchFold);
    ticks(10);
    EXPECT_EQ(logLines().filter(u"No Reply"_s).size(), 1);
}

TEST_F(UdpLinksTest, AFloodIsReadABatchPerTurnOfTheEventLoop)
{
    // Selecting the master by hand binds the link socket on linkPort without any simulated unit.
    links.selectUnit(0, {masterAddress.toString(), u"0050C2B4A001"_s, linkPort});
    ASSERT_TRUE(links.fconnected(0));
    // No more than the socket's receive buffer holds.
    constexpr int sent = 3 * UdpTransport::batchSize;
    QUdpSocket unit;
    ASSERT_TRUE(unit.bind(masterAddress, 0));
    for (int datagram = 0; datagram < sent; ++datagram)
        ASSERT_EQ(unit.writeDatagram("V2" + acknowledgement, computer, linkPort), 5);
    // Loopback delivers at once; any waiting here would already read.
    QCoreApplication::processEvents();
    EXPECT_GT(arrived.size(), 0);
    // One turn of the event loop reads at least one datagram and no more than a batch.
    EXPECT_LE(arrived.size(), UdpTransport::batchSize);
    // Later turns of the loop read the rest.
    ASSERT_TRUE(QTest::qWaitFor([&] { return arrived.size() == sent; }));
}
