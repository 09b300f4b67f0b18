/*
 * Tests DeviceProtocol's handling of received messages through parsev2 and its framed
 * configuration write wrteemu. The Receivers double connects to the protocol's signals and records
 * what each delivers, and as the MessageSender it records every message sent. The TrafficMonitor's
 * lines are flushed before counting, and logging only happens while the monitor is showing. Tests
 * feed hex-coded messages and compare the receivers, the number of logged lines and the protocol's
 * stored LED and configuration images.
 */
#include "monitor/trafficmonitor.h"
#include "protocol/deviceprotocol.h"
#include "protocol/messagesender.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Stands in for every part of the program that listens to the dispatcher or sends
// through it, and writes down what reached it.
class Receivers final : public MessageSender
{
public:
    void listenTo(DeviceProtocol &protocol)
    {
        // Each handler only counts or appends, so a copy taken before a message shows exactly what
        // that message added.
        QObject::connect(&protocol, &DeviceProtocol::unitHeard, [this] { ++lights; });
        QObject::connect(&protocol, &DeviceProtocol::layoutReplied,
                         [this](const QByteArray &message) { layoutReplies.append(message); });
        QObject::connect(&protocol, &DeviceProtocol::acknowledged, [this] { ++acks; });
        QObject::connect(&protocol, &DeviceProtocol::nameReplied,
                         [this](const QByteArray &message) { names.append(message); });
        QObject::connect(&protocol, &DeviceProtocol::coreRevisionReported,
                         [this](const QString &caption) { coreRevision = caption; });
    }
    bool v2write(const QByteArray &message) override
    {
        // Records the message instead of sending it and reports success.
        sent.append(message);
        return true;
    }
    bool hasRoute() const override { return true; }
    bool replyAwaited() const override { return false; }
    void forgetReplies() override {}

    int lights = 0;
    int acks = 0;
    QList<QByteArray> layoutReplies;
    QList<QByteArray> names;
    QString coreRevision;
    QList<QByteArray> sent;
};

class DeviceProtocolTest : public ::testing::Test
{
protected:
    DeviceProtocolTest()
    {
        receivers.listenTo(protocol);
        // Showing is turned on so every test logs unless it hides the monitor itself.
        monitor.setShowing(true);
    }

    int logged()
    {
        // Flush first so every line logged so far is counted by rowCount.
        monitor.lines().flush();
        return monitor.lines().rowCount();
    }

    TrafficMonitor monitor;
    Receivers receivers;
    // Declared after monitor and receivers, which it is constructed with.
    DeviceProtocol protocol{monitor, receivers};
};

TEST_F(DeviceProtocolTest, EveryReceivedTypeIsHandledAndLoggedAsCatalogued)
{
    // Which recorded output each catalogued type should change; none means only the Connect light
    // and possibly the log.
    enum Receiver { none, ack, name, layout, revision };
    const struct
    {
        const char *hex;
        bool logged;
        Receiver receiver;
    } catalogue[] = {
        {"001111", true, none},
        {"0255AABB", true, none},
        {"100111", true, ack},
        {"13B00341424344", true, name},
        {"11B00102", true, none},
        {"19B2020A0102030405060708FF", true, none},
        {"1BB3000001020AFF0000000000", true, revision},
        {"12B90A01020311", true, none},
        {"12B90B010203", false, none},
        {"1077", true, none},
        {"6F0102", true, none},
        {"D151000000", true, layout},
        {"F000", true, none},
    };
    for (const auto &entry : catalogue) {
        // A copy of the recorded state, so each entry is judged by what it alone changed.
        const Receivers before = receivers;
        const int linesBefore = logged();
        protocol.parsev2(QByteArray::fromHex(entry.hex));

        SCOPED_TRACE(entry.hex);
        // unitHeard fires for every well-formed message, whatever its type.
        EXPECT_EQ(receivers.lights, before.lights + 1) << "every message lights Connect";
        EXPECT_EQ(logged(), linesBefore + (entry.logged ? 1 : 0));
        EXPECT_EQ(receivers.acks, before.acks + (entry.receiver == ack ? 1 : 0));
        EXPECT_EQ(receivers.names.size(), before.names.size() + (entry.receiver == name ? 1 : 0));
        EXPECT_EQ(receivers.layoutReplies.size(),
                  before.layoutReplies.size() + (entry.receiver == layout ? 1 : 0));
        // Only the revision report may change the caption; it appears once in the catalogue, so a
        // change means it was handled.
        EXPECT_EQ(receivers.coreRevision != before.coreRevision, entry.receiver == revision);
    }
    EXPECT_EQ(receivers.names.constFirst(), QByteArray::fromHex("13B00341424344"));
    EXPECT_EQ(receivers.layoutReplies.constFirst(), QByteArray::fromHex("D151000000"));
    // The caption prints the bytes at indices 4 to 7 of 1BB3000001020AFF0000000000, that is 01 02
    // 0A FF, as spaced uppercase hex.
    EXPECT_EQ(receivers.coreRevision, u"core rev - 01 02 0A FF "_s);
    monitor.lines().flush();
    EXPECT_EQ(monitor.lines().line(0), u"Rx-F0 00 "_s);
}

TEST_F(DeviceProtocolTest, LedStateIsLoggedOnlyWhenItChanges)
{
    // A 13B90A report carries three LED bytes and is logged only when they differ from the stored
    // ones, which start at zero; 13B90B neither logs nor changes them.
    const struct
    {
        const char *hex;
        bool logged;
    } reports[] = {
        {"13B90A000000", false}, {"13B90A010000", true},  {"13B90A010000", false},
        {"13B90A010001", true},  {"13B90B999999", false}, {"13B90A010001", false},
    };
    for (const auto &report : reports) {
        const int before = logged();
        protocol.parsev2(QByteArray::fromHex(report.hex));
        EXPECT_EQ(logged(), before + (report.logged ? 1 : 0)) << report.hex;
    }
    // The last logged report, 01 00 01, is what stays stored; the 13B90B bytes were not taken.
    EXPECT_EQ(protocol.leddata(), (std::array<quint8, 3>{0x01, 0x00, 0x01}));
}

TEST_F(DeviceProtocolTest, ConfigurationReportsFillTheirImage)
{
    // Each 1BB2 report gives an image number, a start index and eight bytes: 00 fills uconfig, 02
    // bconfig and 03 usbconfig from the start index.
    protocol.parsev2(QByteArray::fromHex("1BB200100102030405060708"));
    protocol.parsev2(QByteArray::fromHex("1BB202000A0B0C0D0E0F1011"));
    protocol.parsev2(QByteArray::fromHex("1BB2033C2122232425262728"));
    // Images 01 and 05 belong to none of the three stores, yet their reports are still logged,
    // giving five lines.
    protocol.parsev2(QByteArray::fromHex("1BB201005555555555555555"));
    protocol.parsev2(QByteArray::fromHex("1BB205005555555555555555"));

    EXPECT_EQ(protocol.uconfig()[0x10], 0x01);
    EXPECT_EQ(protocol.uconfig()[0x17], 0x08);
    EXPECT_EQ(protocol.bconfig()[0], 0x0A);
    EXPECT_EQ(protocol.bconfig()[7], 0x11);
    // Start 60: entries 60 to 64 are stored, the three bytes beyond the image are not.
    EXPECT_EQ(protocol.usbconfig()[60], 0x21);
    EXPECT_EQ(protocol.usbconfig()[64], 0x25);
    for (const auto *image : {&protocol.uconfig(), &protocol.bconfig(), &protocol.usbconfig()})
        EXPECT_EQ(std::count(image->begin(), image->end(), quint8(0x55)), 0);
    EXPECT_EQ(logged(), 5);
}

TEST_F(DeviceProtocolTest, AMessageTooShortForItsTypeIsIgnoredWhole)
{
    // Each is shorter than its type needs, down to the empty message; none lights, logs or stores
    // anything.
    const char *shortMessages[] = {"",           "10",   "11B0",      "1BB3000001020AFF00",
                                   "1BB2020001", "12B9", "12B90A0102"};
    for (const char *hex : shortMessages)
        protocol.parsev2(QByteArray::fromHex(hex));
    EXPECT_EQ(receivers.lights, 0);
    EXPECT_EQ(logged(), 0);
    EXPECT_TRUE(receivers.coreRevision.isEmpty());
    EXPECT_EQ(protocol.bconfig()[0], 0);
}

TEST_F(DeviceProtocolTest, NothingIsLoggedWhileTheMonitorIsHidden)
{
    monitor.setShowing(false);
    protocol.parsev2(QByteArray::fromHex("100111"));
    EXPECT_EQ(logged(), 0);
    // Hiding the monitor stops logging but not delivery.
    EXPECT_EQ(receivers.acks, 1);
}

TEST_F(DeviceProtocolTest, MessagesNobodyListensToAreStillLogged)
{
    Receivers sender;
    // A protocol whose signals have no connections, with its own sender.
    DeviceProtocol alone(monitor, sender);
    for (const char *hex : {"100111", "13B00341", "1BB3000001020AFF0000000000", "D15100"})
        alone.parsev2(QByteArray::fromHex(hex));
    alone.wrteemu(2, 24, 0);
    EXPECT_EQ(logged(), 4);
    // The write goes to the sender given at construction, not to the fixture's receivers.
    EXPECT_EQ(sender.sent.size(), 1);
}

TEST_F(DeviceProtocolTest, WrteemuSendsAFramedConfigurationWrite)
{
    protocol.wrteemu(2, 24, 0);
    protocol.wrteemu(2, 25, 3);
    // After 03 B1 come unit 2, address 24 (0x18) and the value, then their sum mod 256:
    // 03+B1+02+18+00 = CE and 03+B1+02+19+03 = D2.
    EXPECT_EQ(receivers.sent, (QList<QByteArray>{QByteArray::fromHex("03B1021800CE"),
                                                 QByteArray::fromHex("03B1021903D2")}));
}

} // namespace
