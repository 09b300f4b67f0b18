#include "network/unitsetup.h"
#include "protocol/deviceprotocol.h"
#include "tests/network/linksfixture.h"
#include "tests/support/manualtickclock.h"
#include "tools/unitsim/simulatedunit.h"
#include "tools/unitsim/simulatorhost.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// These MACs are configured into the simulated units and are also passed to
// CommandConfirmation::expect, so expectations match the units by MAC.
const QByteArray masterMac = QByteArray::fromHex("0050C2B4A001");
const QByteArray slaveMac = QByteArray::fromHex("0050C2B4A002");

} // namespace

// The unit commands against a simulated master (127.0.0.2) and slave (127.0.0.3).
class UnitSetupTest : public LinksFixture
{
protected:
    // The fixture opens the management link, starts the host and then starts both units before any
    // test can discover.
    UnitSetupTest()
    {
        links.management().open();
        host = std::make_unique<SimulatorHost>(endpoints.managementPort);
        EXPECT_TRUE(host->start());
        for (const bool isMaster : {true, false}) {
            UnitConfig config;
            config.bindAddress = QHostAddress(isMaster ? u"127.0.0.2"_s : u"127.0.0.3"_s);
            config.discoveryPort = endpoints.managementPort;
            config.replyPort = endpoints.replyPort;
            config.linkPort = linkPort;
            config.master = isMaster;
            config.mac = isMaster ? masterMac : slaveMac;
            config.unitName = isMaster ? u"Stage-M"_s : u"Stage-S"_s;
            // The reference points at the master or slave member, so one loop body fills both of
            // them.
            auto &unit = isMaster ? master : slave;
            unit = std::make_unique<SimulatedUnit>(config);
            EXPECT_TRUE(unit->start());
            host->addUnit(unit.get());
        }
        // The confirmation sees each management datagram, including discovery replies, and checks
        // the units' reported settings against what was asked.
        QObject::connect(&links.management(), &ManagementLink::datagramArrived, &confirmation,
                         &CommandConfirmation::managementDatagram);
        QObject::connect(&setup, &UnitSetup::enetTabRequested, [this] { ++enetTabs; });
        // A Swap click in the table reaches UnitSetup::roleDialog through this connection, so the
        // role dialog can be tested through the table.
        QObject::connect(&table, &DeviceTable::roleDialogRequested, &setup, &UnitSetup::roleDialog);
    }

    ~UnitSetupTest() override
    {
        // Any protocol violation recorded by the host or by either unit fails the test that caused
        // it.
        EXPECT_EQ(host->violations() + master->violations() + slave->violations(), 0);
    }

    // Discovers and waits until `masters` and `slaves` units are listed.
    bool listed(int masters, int slaves)
    {
        // List 0 holds masters and list 1 holds slaves. qWaitFor keeps the event loop running
        // until both counts match or its timeout ends.
        return QTest::qWaitFor([&] {
            return table.list(0).rowCount() == masters && table.list(1).rowCount() == slaves;
        });
    }

    bool discoverBoth()
    {
        table.discover();
        return listed(1, 1);
    }

    // Waits for the simulated units to take the broadcasts sent so far.
    static void settle() { QTest::qWait(100); }

    // Each fixture takes a fresh free UDP port. Both units use it as their link port, and the
    // hand-built reply quotes it in hex.
    quint16 linkPort = freeUdpPort();
    // Members are built in declaration order, so the clock exists before the confirmation that
    // reads it, and the confirmation exists before the setup that uses it.
    DeviceProtocol protocol{monitor, router};
    ManualTickClock clock;
    CommandConfirmation confirmation{clock, dialogs};
    UnitSetup setup{links, table, protocol, router, dialogs, confirmation};
    std::unique_ptr<SimulatorHost> host;
    std::unique_ptr<SimulatedUnit> master;
    std::unique_ptr<SimulatedUnit> slave;
    // This counts enetTabRequested signals. The tests show one request per command, including
    // commands that are refused or not sent.
    int enetTabs = 0;
};

TEST(UnitSetupCommands, AreBuiltByteForByte)
{
    // The two role commands differ only in their fifth byte.
    EXPECT_EQ(UnitSetup::roleCommand(UnitSetup::becomeSlave).toHex(' '), "02 03 01 01 02 ff");
    EXPECT_EQ(UnitSetup::roleCommand(UnitSetup::becomeMaster).toHex(' '), "02 03 01 01 00 ff");
    // The IP command is 01 04, then the four octets (192 → c0, 168 → a8, 1 → 01, 20 → 14), then
    // ff.
    EXPECT_EQ(UnitSetup::ipCommand({192, 168, 1, 20}).toHex(' '), "01 04 c0 a8 01 14 ff");
    // The 11-character name is cut to 9 characters and a NUL is added. The length byte is 0x0A,
    // counting those 10 bytes after it.
    EXPECT_EQ(UnitSetup::nameCommand(u"ABCDEFGHIJK"_s), QByteArray("\x03\x0A"
                                                                   "ABCDEFGHI\0",
                                                                   12));
    // An empty name still sends the NUL, so its length is 1.
    EXPECT_EQ(UnitSetup::nameCommand(QString()).toHex(' '), "03 01 00");
}

TEST(CommandConfirmationTimeout, NamesWithPlaceholdersAreQuotedAsTheyAre)
{
    ManualTickClock clock;
    ScriptedDialogs dialogs;
    CommandConfirmation confirmation(clock, dialogs);
    confirmation.expect({masterMac, u"The master unit \"St%1ge\" (00 50 C2 B4 A0 01)"_s,
                         CommandConfirmation::Setting::Name, u"Mix%2"_s});
    // Moving the clock on by the full wait makes the next Timer() call give up on the expectation
    // and report it.
    clock.advance(CommandConfirmation::waitSeconds * TickClock::ticksPerSecond);
    confirmation.Timer();
    // The "%1" and "%2" in the unit description and the value stay literal, so they are not taken
    // as placeholders when the message is built.
    EXPECT_EQ(dialogs.messages,
              QStringList{u"The master unit \"St%1ge\" (00 50 C2 B4 A0 01) was asked for the name "
                          "\"Mix%2\" and did not answer the discovery within 3 s."_s});
}

TEST_F(UnitSetupTest, TheRoleButtonsTurnTheUnitsAndDiscoverAgain)
{
    ASSERT_TRUE(discoverBoth());
    // Turning the master into a slave leaves no master, so the discovery that follows lists both
    // units as slaves.
    setup.kmasterslave(0);
    EXPECT_EQ(dialogs.messages, QStringList{u"'Master changed to Slave, Re-Select"_s});
    EXPECT_EQ(enetTabs, 1);
    // Both units now answer as slaves.
    ASSERT_TRUE(listed(0, 2));

    // These clicks select both rows of the slave list so the next command has a selected slave.
    table.cellClicked(1, 0, 1);
    table.cellClicked(1, 1, 1);
    dialogs.messages.clear();
    setup.kmasterslave(1);
    EXPECT_EQ(dialogs.messages, QStringList{u"Slave changed to master, Re-Select"_s});
    ASSERT_TRUE(listed(1, 1));

    dialogs.messages.clear();
    setup.kslave();
    EXPECT_EQ(dialogs.messages, QStringList{u"Slave to Ethenet Confirmed, Re-Select"_s});
    ASSERT_TRUE(listed(1, 1));
    // Each of the three commands asked for the Ethernet tab once.
    EXPECT_EQ(enetTabs, 3);
}

TEST_F(UnitSetupTest, ARoleCommandForAnUnselectedUnitIsNotSentAndNothingIsDiscovered)
{
    // The tab is still requested, but no command and no discovery go out.
    setup.kmasterslave(1);
    EXPECT_EQ(dialogs.messages, QStringList{u"Not Selected"_s});
    EXPECT_EQ(enetTabs, 1);
    settle();
    EXPECT_EQ(table.list(0).rowCount() + table.list(1).rowCount(), 0);
}

TEST_F(UnitSetupTest, TheRoleDialogActsOnlyOnItsAlternateButton)
{
    ASSERT_TRUE(discoverBoth());
    // Answers are used in order. The two master clicks use up Action and Cancel, which leave the
    // role as it is, and the slave click gets Alternate.
    dialogs.cautionAnswers = {CautionAnswer::Action, CautionAnswer::Cancel,
                              CautionAnswer::Alternate};
    table.cellClicked(0, 0, DeviceListModel::Swap);
    table.cellClicked(0, 0, DeviceListModel::Swap);
    settle();
    EXPECT_TRUE(master->config().master);
    // Because neither answer changed anything, the master stays selected.
    EXPECT_TRUE(links.fconnected(0));
    ASSERT_EQ(dialogs.cautionRequests.size(), 2);
    const CautionRequest &request = dialogs.cautionRequests.first();
    EXPECT_EQ(request.message, u"Make selected device a Slave?"_s);
    EXPECT_EQ(request.actionCaption, u"Leave as Master"_s);
    EXPECT_EQ(request.alternateCaption, u"Make Slave"_s);
    EXPECT_EQ(request.cancelCaption, u"Cancel"_s);

    table.cellClicked(1, 0, DeviceListModel::Swap);
    EXPECT_EQ(dialogs.cautionRequests.last().message, u"Make selected device a Master?"_s);
    EXPECT_EQ(dialogs.cautionRequests.last().actionCaption, u"Leave as Slave"_s);
    EXPECT_EQ(dialogs.messages, QStringList{u"Ethenet Master, Re-Select"_s});
    // The slave became a master, so both units now come back in the master list.
    ASSERT_TRUE(listed(2, 0));
}

TEST_F(UnitSetupTest, TheMastersRoleDialogMakesItASlave)
{
    ASSERT_TRUE(discoverBoth());
    dialogs.cautionAnswers = {CautionAnswer::Alternate};
    table.cellClicked(0, 0, DeviceListModel::Swap);
    EXPECT_EQ(dialogs.messages, QStringList{u"Slave to Ethenet Confirmed, Re-Select"_s});
    ASSERT_TRUE(listed(0, 2));
    EXPECT_FALSE(master->config().master);
}

TEST_F(UnitSetupTest, SetIpForAnUnselectedUnitSendsNothing)
{
    setup.ksetip(1, u"10.0.0.9"_s);
    EXPECT_EQ(dialogs.messages, QStringList{u"Not Selected"_s});
    EXPECT_EQ(enetTabs, 1);
    settle();
    // The last entry is the oldest line, and it is still the link's connection line.
    EXPECT_TRUE(slave->recordedIpAddress().isEmpty());
    // A discovery would have emptied the log of its first line.
    EXPECT_TRUE(logLines().value(logLines().size() - 1).startsWith(u"UDP1 connected to"_s));
    EXPECT_EQ(table.list(0).rowCount() + table.list(1).rowCount(), 0);
}

TEST_F(UnitSetupTest, SetIpSendsTheFourPartsAndRefusesOneThatIsNoByte)
{
    ASSERT_TRUE(discoverBoth());
    setup.ksetip(0, u"192.168.1.20"_s);
    EXPECT_EQ(dialogs.messages, QStringList{u"Master IP Updated, Re-Select"_s});
    ASSERT_TRUE(listed(1, 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !master->recordedIpAddress().isEmpty(); }));
    EXPECT_EQ(master->recordedIpAddress(), u"192.168.1.20"_s);

    // A missing fourth part is sent as 0, giving 10.0.0.0.
    setup.ksetip(1, u"10.0.0"_s);
    EXPECT_EQ(dialogs.messages.last(), u"Slave IP Updated, Re-Select"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !slave->recordedIpAddress().isEmpty(); }));
    EXPECT_EQ(slave->recordedIpAddress(), u"10.0.0.0"_s);
    ASSERT_TRUE(listed(1, 1));

    dialogs.messages.clear();
    // Parts are counted from 1. Checking the parts happens before anything is sent, so the master
    // keeps its earlier address.
    setup.ksetip(0, u"10.1.300.4"_s);
    EXPECT_EQ(dialogs.messages,
              QStringList{u"Master IP Address: part 3, \"300\", is not a number from 0 to 255; "
                          "nothing was sent."_s});
    // The refused command still requested the tab, which brings the count to three.
    EXPECT_EQ(enetTabs, 3);
    settle();
    EXPECT_EQ(master->recordedIpAddress(), u"192.168.1.20"_s);
}

TEST_F(UnitSetupTest, SetNamesNamesBothUnitsAndTellsOfEachStep)
{
    ASSERT_TRUE(discoverBoth());
    // The name is sent first to the master and then to the slave, with one message after each. It
    // is cut to its first 9 characters, "Mix Stage".
    setup.ksetname(u"Mix Stage 4"_s);
    EXPECT_EQ(dialogs.messages,
              (QStringList{u"'Master updated, update Slave"_s, u"Slave updated, Re-Select"_s}));
    ASSERT_TRUE(listed(1, 1));
    EXPECT_EQ(table.list(0).cell(0, DeviceListModel::UnitName), u"Mix Stage"_s);
    EXPECT_EQ(table.list(1).cell(0, DeviceListModel::UnitName), u"Mix Stage"_s);
    // Naming both units asks for the tab only once.
    EXPECT_EQ(enetTabs, 1);
}

TEST_F(UnitSetupTest, SetNamesWithOnlyOneUnitOrNoneSelected)
{
    ASSERT_TRUE(discoverBoth());
    // Dropping the selection lets the click select only the slave.
    links.disconnectUnits();
    table.cellClicked(1, 0, DeviceListModel::Device);
    setup.ksetname(u"Slave1"_s);
    // The expected text keeps the message's spelling exactly as it is shown to the user.
    EXPECT_EQ(dialogs.messages, QStringList{u"Slave updsted, Re-Select"_s});
    ASSERT_TRUE(listed(1, 1));
    EXPECT_EQ(table.list(1).cell(0, DeviceListModel::UnitName), u"Slave1"_s);

    // The discovery selected both again.
    dialogs.messages.clear();
    links.disconnectUnits();
    table.cellClicked(0, 0, DeviceListModel::Device);
    setup.ksetname(u"Master1"_s);
    // When only the master is selected, the name is sent without a message.
    EXPECT_TRUE(dialogs.messages.isEmpty()) << "only the master: no message";
    ASSERT_TRUE(listed(1, 1));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return table.list(0).cell(0, DeviceListModel::UnitName) == u"Master1"_s; }));

    dialogs.messages.clear();
    links.disconnectUnits();
    // With nothing selected, nothing is named.
    setup.ksetname(u"Nobody"_s);
    EXPECT_EQ(dialogs.messages, QStringList{u"Not Selected"_s});
}

TEST_F(UnitSetupTest, ANameBeyondPlainAsciiIsRefused)
{
    ASSERT_TRUE(discoverBoth());
    // The refusal quotes the first character outside ASCII together with its code point.
    setup.ksetname(u"Bühne"_s);
    EXPECT_EQ(dialogs.messages,
              QStringList{u"The unit name holds \"ü\" (U+00FC), which the units cannot show; use "
                          "letters, digits and signs of plain ASCII. Nothing was sent."_s});
    settle();
    EXPECT_EQ(master->config().unitName, u"Stage-M"_s);
}

TEST_F(UnitSetupTest, AnOptionKeyWritesItsItemToBothUnitsAndLightsAlone)
{
    ASSERT_TRUE(discoverBoth());
    QSignalSpy lit(&setup, &UnitSetup::optionLitChanged);
    monitor.setShowing(true);
    // One press writes the item to both units. A reply is awaited from each of them, so both waits
    // are armed.
    setup.pressOption(3, 2);
    monitor.lines().flush();
    EXPECT_EQ(monitor.lines().line(0), u"03 B1 02 15 02 CD "_s);
    EXPECT_EQ(waits.waitack(), ReplyWaits::armed);
    EXPECT_EQ(waits.waitack2(), ReplyWaits::armed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !waits.replyAwaited(); }));
    EXPECT_EQ(master->layout().configuration(2, 21), std::optional<quint8>(2));
    EXPECT_EQ(slave->layout().configuration(2, 21), std::optional<quint8>(2));
    // The pressed item lights up. Pressing another item moves the light, and each change emits one
    // signal, two in all.
    EXPECT_EQ(setup.litOption(3), 2);
    setup.pressOption(3, 4);
    EXPECT_EQ(setup.litOption(3), 4);
    EXPECT_EQ(setup.litOption(0), -1);
    ASSERT_EQ(lit.size(), 2);
    // These calls throw for key 4 and for item 2 under key 1.
    EXPECT_THROW(setup.pressOption(1, 2), std::out_of_range);
    EXPECT_THROW(setup.pressOption(4, 0), std::out_of_range);
}

// A command or option between two layout messages would end the transfer's wait early or
// take its units away with the discovery that follows.
TEST_F(UnitSetupTest, NothingIsSentToTheUnitsWhileATransferRuns)
{
    ASSERT_TRUE(discoverBoth());
    settle();
    const int masterHeard = master->messagesReceived();
    links.setTransferRunning(true);
    dialogs.cautionAnswers = {CautionAnswer::Alternate};
    setup.kmasterslave(0);
    setup.kslave();
    setup.ksetip(1, u"10.0.0.7"_s);
    setup.ksetname(u"Busy"_s);
    setup.roleDialog(0);
    setup.pressOption(0, 1);
    // While a transfer runs, a discovery is refused and returns false.
    EXPECT_TRUE(table.discover() == false);
    settle();
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialogs.cautionRequests.isEmpty());
    EXPECT_EQ(setup.litOption(0), -1);
    EXPECT_EQ(master->messagesReceived(), masterHeard);
    EXPECT_TRUE(master->config().master);
    EXPECT_EQ(slave->config().unitName, u"Stage-S"_s);
    // Every command was dropped before any prompt or message, so the unit settings and the
    // selection are unchanged.
    EXPECT_TRUE(links.fconnected(0) && links.fconnected(1)) << "the selection stays";
}

TEST_F(UnitSetupTest, AReplyWithAFiveByteMacGetsNoCommand)
{
    // The reply is built by hand as if it came from the slave's address, with a MAC of only five
    // bytes and the link port in hex.
    table.Udpparse(
        u"*ZRdev,VK-2,b:1,Short,1,m:00 50 C2 B4 A0,S,1,p:%1"_s.arg(QString::number(linkPort, 16))
            .toLatin1(),
        u"127.0.0.3"_s);
    ASSERT_TRUE(links.fconnected(1));
    setup.ksetip(1, u"10.0.0.7"_s);
    EXPECT_EQ(dialogs.messages,
              QStringList{u"The slave unit's MAC address \"00 50 C2 B4 A0\" does not give six "
                          "bytes; nothing was sent."_s});
    settle();
    EXPECT_EQ(host->violations(), 0);
    // The refused command set off no discovery, so the hand-made row stays listed.
    EXPECT_EQ(table.list(1).rowCount(), 1) << "no discovery followed";
}

TEST_F(UnitSetupTest, AnIgnoredNameCommandIsNamedOnceTheDiscoveryShowsIt)
{
    // The master ignores name commands, so its discovery reply keeps its old name.
    master->setQuirks({.ignoreName = true});
    ASSERT_TRUE(discoverBoth());
    const QString masterMacText = table.list(0).cell(0, DeviceListModel::MacAddress);
    setup.ksetname(u"Mix 4"_s);
    ASSERT_TRUE(listed(1, 1));
    // The mismatch is reported only after the confirmation compares the discovery reply, so the
    // test waits for it to finish.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !confirmation.waiting(); }));
    // The slave took the name: only the master is named.
    EXPECT_EQ(dialogs.messages,
              (QStringList{u"'Master updated, update Slave"_s, u"Slave updated, Re-Select"_s,
                           u"The master unit \"Stage-M\" (%1) was asked for the name \"Mix 4\" "
                           "but reports the name \"Stage-M\"."_s.arg(masterMacText)}));
}

TEST_F(UnitSetupTest, AUnitAnsweringFromItsNewAddressConfirmsAndOneThatVanishesIsNamed)
{
    master->setQuirks({.adoptAddress = true});
    slave->setQuirks({.adoptAddress = true});
    ASSERT_TRUE(discoverBoth());
    setup.ksetip(0, u"127.0.0.5"_s);
    ASSERT_TRUE(listed(1, 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !confirmation.waiting(); }));
    EXPECT_EQ(table.list(0).cell(0, DeviceListModel::IpAddress), u"127.0.0.5"_s);
    EXPECT_EQ(dialogs.messages, QStringList{u"Master IP Updated, Re-Select"_s});

    // An address this host does not have: the slave is out of reach.
    const QString slaveMacText = table.list(1).cell(0, DeviceListModel::MacAddress);
    setup.ksetip(1, u"192.0.2.1"_s);
    ASSERT_TRUE(listed(1, 0));
    settle();
    // A Timer() call before the clock moves leaves the expectation open.
    confirmation.Timer();
    EXPECT_TRUE(confirmation.waiting()) << "three seconds have not gone by";
    clock.advance(CommandConfirmation::waitSeconds * TickClock::ticksPerSecond);
    confirmation.Timer();
    EXPECT_FALSE(confirmation.waiting());
    EXPECT_EQ(dialogs.messages.last(),
              u"The slave unit \"Stage-S\" (%1) was asked for the IP address 192.0.2.1 and did "
              "not answer the discovery within 3 s. A unit on another subnet than this "
              "computer's is not found by the discovery."_s.arg(slaveMacText));
}

TEST_F(UnitSetupTest, ARoleIsConfirmedByTheListItComesBackInOrNamedWithWhatTheUnitReports)
{
    ASSERT_TRUE(discoverBoth());
    setup.kmasterslave(0);
    ASSERT_TRUE(listed(0, 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !confirmation.waiting(); }));
    EXPECT_EQ(dialogs.messages.size(), 1) << "the change showed: nothing more is said";

    // As a unit that took the command and kept its role would answer.
    table.discover();
    // This expects the slave to report the master role, "M", while it still answers as a slave, so
    // the discovery contradicts the expectation.
    confirmation.expect(
        {slaveMac, u"The slave unit"_s, CommandConfirmation::Setting::Role, u"M"_s});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !confirmation.waiting(); }));
    EXPECT_EQ(dialogs.messages.last(),
              u"The slave unit was asked to become the master but reports itself as the slave."_s);
}
