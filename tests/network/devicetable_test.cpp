/*
 * Tests DeviceTable, which parses discovery replies into a master list and a slave list, selects a
 * unit for each role and binds the shared link socket to the port that unit names. A reply reaches
 * Udpparse with its source address; the table fills and highlights a DeviceListModel row, and a
 * usable unit becomes the selection, setting LinkState and the links' connected flags. Clicks,
 * discovery, failed binds, a running transfer, full lists and off-subnet addresses each change
 * that path, and log lines record what happened. LinksFixture supplies the table, links, router,
 * waits, log and freeUdpPort().
 */
#include "tests/network/linksfixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString masterAddress = u"127.0.0.2"_s;
const QString slaveAddress = u"127.0.0.3"_s;

// Builds a discovery reply naming the MAC, role and link port, with the port written in
// hexadecimal.
QByteArray reply(const QString &mac, const QString &role, quint16 port,
                 const QString &name = u"Stage"_s)
{
    return u"*ZRdev,VK-2,build:2026-11-30,%1,1,mac:%2,%3,1,port:%4"_s
        .arg(name, mac, role, QString::number(port, 16))
        .toLatin1();
}

} // namespace

class DeviceTableTest : public LinksFixture
{
protected:
    // The port is free when the fixture starts, so the link socket can bind to it.
    quint16 linkPort = freeUdpPort();
};

TEST_F(DeviceTableTest, TheFirstReplyOfARoleIsListedHighlightedAndSelected)
{
    table.Udpparse(reply(u"00 50 C2 B4 A0 01"_s, u"M"_s, linkPort), masterAddress);

    const DeviceListModel &masters = table.list(0);
    ASSERT_EQ(masters.rowCount(), 1);
    // Reads every column of row 0, so the expected list follows ColumnCount order.
    const QStringList cells = [&] {
        QStringList row;
        for (int column = 0; column < DeviceListModel::ColumnCount; ++column)
            row.append(masters.cell(0, column));
        return row;
    }();
    // The Port column keeps the reply's hex text, while kselected gives the port in decimal.
    const QString portText = QString::number(linkPort, 16);
    EXPECT_EQ(cells, (QStringList{u""_s, u"VK-2"_s, u"Stage"_s, u"1"_s, masterAddress,
                                  u"00 50 C2 B4 A0 01"_s, portText, u"M"_s, u"Yes"_s,
                                  u"2026-11-30"_s, u""_s}));
    EXPECT_EQ(masters.highlightedRow(), 0);
    EXPECT_EQ(table.list(1).rowCount(), 0);

    EXPECT_EQ(table.kselected(0),
              u"VK-2: Stage, IP Address: 127.0.0.2, Mac Address: 00 50 C2 B4 A0 01, Port: "_s +
                  QString::number(linkPort));
    EXPECT_EQ(table.msipaddr(0), masterAddress);
    EXPECT_TRUE(table.indicatorGreen(0));
    EXPECT_FALSE(table.indicatorGreen(1));
    EXPECT_EQ(table.kselected(1), DeviceTable::startText(1));
    EXPECT_TRUE(links.fconnected(0));
    // Selecting the master bound the link socket to the port named in the reply.
    EXPECT_EQ(links.linkSocket().localPort(), linkPort);

    const LinkState &state = links.linkState();
    EXPECT_EQ(state.address(0), masterAddress);
    EXPECT_EQ(state.V2_port, linkPort);
    // The spaced MAC text becomes six raw bytes.
    EXPECT_EQ(state.mac(0), QByteArray::fromHex("0050C2B4A001"));
    EXPECT_TRUE(state.fv2udp);
    // A parsed reply adds only "Data Received" to the log.
    EXPECT_EQ(logLines(), QStringList{u"Data Received"_s});
}

TEST_F(DeviceTableTest, ListsFollowTheRoleAndAUnitIsListedOncePerRole)
{
    struct Case
    {
        QString mac;
        QString role;
        int masters;
        int slaves;
    };
    // M and m both list a master, while S and X both list a slave.
    const QList<Case> replies{
        {u"0050C2B4A0AA"_s, u"M"_s, 1, 0},
        // The same MAC in other letters: the same unit.
        {u"0050c2b4a0aa"_s, u"M"_s, 1, 0},
        // The same unit now answering as a slave is listed there as well.
        {u"0050C2B4A0AA"_s, u"S"_s, 1, 1},
        {u"0050C2B4A0BB"_s, u"m"_s, 2, 1},
        {u"0050C2B4A0CC"_s, u"X"_s, 2, 2},
    };
    for (const Case &entry : replies) {
        table.Udpparse(reply(entry.mac, entry.role, linkPort), masterAddress);
        EXPECT_EQ(table.list(0).rowCount(), entry.masters) << qPrintable(entry.mac + entry.role);
        EXPECT_EQ(table.list(1).rowCount(), entry.slaves) << qPrintable(entry.mac + entry.role);
    }
    // The newest unit is highlighted; the first stays the one selected.
    EXPECT_EQ(table.list(0).highlightedRow(), 1);
    EXPECT_EQ(table.list(1).highlightedRow(), 1);
    EXPECT_TRUE(table.kselected(0).contains(u"0050C2B4A0AA"_s));
    EXPECT_TRUE(table.kselected(1).contains(u"0050C2B4A0AA"_s));
    // Every reply, duplicates included, logs "Data Received" once.
    EXPECT_EQ(logLines().count(u"Data Received"_s), replies.size());
}

TEST_F(DeviceTableTest, AMalformedReplyFillsWhatItHasAndOtherKeywordsOnlySayDataReceived)
{
    // A leading blank and a lowercase keyword are still recognised, and a reply with no role field
    // lands in the slave list.
    table.Udpparse(" *zrdev , VK-1", slaveAddress);
    ASSERT_EQ(table.list(1).rowCount(), 1);
    // The last field keeps its blanks.
    EXPECT_EQ(table.list(1).cell(0, DeviceListModel::Device), u" VK-1"_s);
    // Fields the reply lacks read as "No" or empty, and with no port field V2_port stays 0.
    EXPECT_EQ(table.list(1).cell(0, DeviceListModel::Connected), u"No"_s);
    EXPECT_EQ(table.list(1).cell(0, DeviceListModel::BuildDate), u""_s);
    EXPECT_EQ(links.linkState().V2_port, 0);

    for (const QByteArray &other : {QByteArray("*ZRgetzrc,1,2"), QByteArray("*ZRpallet"),
                                    QByteArray(), QByteArray("\xff\x00,,,", 5)})
        table.Udpparse(other, slaveAddress);
    // Other keywords, empty input and binary bytes add no row, but each still logs "Data
    // Received", making five in all.
    EXPECT_EQ(table.list(0).rowCount() + table.list(1).rowCount(), 1);
    EXPECT_EQ(logLines().count(u"Data Received"_s), 5);
}

TEST_F(DeviceTableTest, DiscoveryForgetsTheTableTheLogAndTheSelection)
{
    links.management().open();
    links.setWindowShowing(true);
    table.Udpparse(reply(u"0050C2B4A001"_s, u"M"_s, linkPort), masterAddress);
    table.Udpparse(reply(u"0050C2B4A002"_s, u"S"_s, linkPort), slaveAddress);
    ASSERT_TRUE(links.fconnected(0) && links.fconnected(1));

    // discover() clears both lists, the selections, indicators and addresses, and broadcasts a new
    // query.
    table.discover();

    EXPECT_EQ(table.list(0).rowCount() + table.list(1).rowCount(), 0);
    EXPECT_EQ(table.list(0).highlightedRow(), -1);
    for (int unit : {0, 1}) {
        EXPECT_FALSE(links.fconnected(unit));
        EXPECT_FALSE(table.indicatorGreen(unit));
        EXPECT_EQ(table.kselected(unit), DeviceTable::startText(unit));
        EXPECT_EQ(table.msipaddr(unit), u"000.000.000.000"_s);
    }
    // The only log line left is the broadcast, with its port in uppercase hex.
    EXPECT_EQ(logLines(), QStringList{u"UDP1 Tx : %1 127.0.0.1@ZRdev"_s.arg(
                              QString::number(endpoints.managementPort, 16).toUpper())});
    // The link keeps its state, but no message goes out until a unit is chosen again.
    EXPECT_TRUE(links.linkState().fv2udp);
    EXPECT_EQ(links.linkState().address(0), masterAddress);
    router.v2write(QByteArray::fromHex("C04A0A"));
    // No awaited reply shows that nothing was sent.
    EXPECT_FALSE(waits.replyAwaited());
}

TEST_F(DeviceTableTest, ACellClickSelectsAndTheSwapColumnAsksForTheRoleDialog)
{
    table.Udpparse(reply(u"0050C2B4A001"_s, u"M"_s, linkPort, u"One"_s), masterAddress);
    table.Udpparse(reply(u"0050C2B4A002"_s, u"M"_s, linkPort, u"Two"_s), slaveAddress);
    QSignalSpy roleDialogs(&table, &DeviceTable::roleDialogRequested);

    // cellClicked takes the list, row and column; a UnitName click selects row 1 and points the
    // link at its address.
    table.cellClicked(0, 1, DeviceListModel::UnitName);
    EXPECT_TRUE(table.kselected(0).startsWith(u"VK-2: Two, IP Address: 127.0.0.3"_s));
    EXPECT_EQ(links.linkState().address(0), slaveAddress);
    EXPECT_EQ(table.list(0).highlightedRow(), 1);
    EXPECT_TRUE(roleDialogs.isEmpty());

    // A Swap click requests the role dialog for list 0 and records row 0's name in sunit.
    table.cellClicked(0, 0, DeviceListModel::Swap);
    ASSERT_EQ(roleDialogs.size(), 1);
    EXPECT_EQ(roleDialogs.at(0).at(0).toInt(), 0);
    EXPECT_EQ(table.sunit(), u"One"_s);

    // A row past the end of the list, or a list index of 2, throws std::out_of_range.
    EXPECT_THROW(table.cellClicked(0, 2, 1), std::out_of_range);
    EXPECT_THROW(table.cellClicked(2, 0, 1), std::out_of_range);
}

TEST_F(DeviceTableTest, TheSelectionReadsThePortInHexadecimalAndTheMacPairByPair)
{
    // The row is appended directly, so only Updselection decides what gets selected.
    table.list(1).append(DiscoveryReply{u"VE-3"_s,
                                        {},
                                        u"Desk"_s,
                                        u"2"_s,
                                        u"10.0.0.9"_s,
                                        u"0A 0b 0C 0d 0E 0f"_s,
                                        u"2716"_s,
                                        u"S"_s,
                                        u"Yes"_s});
    // The port "2716" is read as hex, 0x2716 = 10006; the MAC pairs are read in any case, while
    // the text keeps them as they were listed.
    EXPECT_EQ(table.Updselection(1, 0).value_or(QString()),
              u"VE-3: Desk, IP Address: 10.0.0.9, Mac Address: 0A 0b 0C 0d 0E 0f, Port: 10006"_s);
    EXPECT_EQ(links.linkState().V2_port, 10006);
    EXPECT_EQ(links.linkState().mac(1), QByteArray::fromHex("0A0B0C0D0E0F"));
    EXPECT_EQ(table.sdevice(), u"VE-3"_s);
}

TEST_F(DeviceTableTest, ALinkPortThatCannotBeBoundLeavesTheUnitUnselected)
{
    QUdpSocket holder;
    // DontShareAddress keeps the port held, so the table's bind fails.
    ASSERT_TRUE(holder.bind(QHostAddress::AnyIPv4, linkPort, QAbstractSocket::DontShareAddress));
    table.Udpparse(reply(u"0050C2B4A001"_s, u"M"_s, linkPort), masterAddress);
    EXPECT_EQ(table.list(0).rowCount(), 1);
    EXPECT_FALSE(table.indicatorGreen(0));
    EXPECT_FALSE(links.fconnected(0));
    // The selection text is set even though the bind failed, and the indicator stays dark.
    EXPECT_TRUE(table.kselected(0).startsWith(u"VK-2: Stage"_s));
    EXPECT_TRUE(logLines().contains(u"UDP_rs422 Error: 105 - Port in Use"_s))
        << qPrintable(logLines().join(u'|'));
}

TEST_F(DeviceTableTest, AFailedBindAfterASuccessLeavesNoUnitConnected)
{
    table.Udpparse(reply(u"0050C2B4A001"_s, u"M"_s, linkPort), masterAddress);
    table.Udpparse(reply(u"0050C2B4A002"_s, u"S"_s, linkPort), slaveAddress);
    ASSERT_TRUE(links.fconnected(0) && links.fconnected(1));

    const quint16 taken = freeUdpPort();
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress::AnyIPv4, taken, QAbstractSocket::DontShareAddress));
    // A third unit names a port that is already held, and the click on its slave row forces a
    // rebind that fails.
    table.Udpparse(reply(u"0050C2B4A003"_s, u"S"_s, taken), u"127.0.0.4"_s);
    table.cellClicked(1, 1, DeviceListModel::Device);
    // They share the socket, which is now bound nowhere.
    EXPECT_FALSE(links.fconnected(0));
    EXPECT_FALSE(links.fconnected(1));
    EXPECT_FALSE(table.indicatorGreen(0));
    EXPECT_FALSE(table.indicatorGreen(1));
    EXPECT_FALSE(links.unitsReachable());
}

TEST_F(DeviceTableTest, ReselectingOnTheBoundPortKeepsTheRepliesAlreadyWaiting)
{
    table.Udpparse(reply(u"0050C2B4A001"_s, u"M"_s, linkPort), masterAddress);
    ASSERT_TRUE(links.fconnected(0));
    QUdpSocket unit;
    // This socket sits on the master's address and sends to the link port, so the datagram appears
    // to come from the unit.
    ASSERT_TRUE(unit.bind(QHostAddress(masterAddress), 0));
    ASSERT_EQ(
        unit.writeDatagram(QByteArray::fromHex("5632D14A0100"), QHostAddress::LocalHost, linkPort),
        6);
    // Waits until the datagram is queued on the link socket before reselecting.
    ASSERT_TRUE(QTest::qWaitFor([&] { return links.linkSocket().hasPendingDatagrams(); }));
    table.cellClicked(0, 0, DeviceListModel::Device);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !arrived.isEmpty(); }));
    // Reselecting on the same port keeps the queued datagram, which is delivered without its first
    // two bytes.
    EXPECT_EQ(arrived.first(), QByteArray::fromHex("D14A0100"));
}

TEST_F(DeviceTableTest, AUnitThatNamesNoLinkPortIsNotSelected)
{
    // An empty port, zero, a missing colon, and 10000, which read as hex is 65536 and too large
    // for a port: each is listed but not selected.
    for (const QString &portField : {u"port:"_s, u"port:10000"_s, u"port:0"_s, u"nocolon"_s}) {
        SCOPED_TRACE(portField.toStdString());
        // discover() resets the lists, so each case leaves the only row.
        table.discover();
        table.Udpparse(
            u"*ZRdev,VK-2,build:1,Stage,1,mac:0050C2B4A001,M,1,%1"_s.arg(portField).toLatin1(),
            masterAddress);
        EXPECT_EQ(table.list(0).rowCount(), 1) << "it is listed";
        EXPECT_FALSE(links.fconnected(0));
        EXPECT_FALSE(table.indicatorGreen(0));
        EXPECT_EQ(table.kselected(0), DeviceTable::startText(0));
        EXPECT_TRUE(logLines().contains(u"The master unit at 127.0.0.2 (MAC 0050C2B4A001) "
                                        "reported no link port; it is not selected"_s))
            << qPrintable(logLines().join(u'|'));
    }
}

TEST_F(DeviceTableTest, ClickingAUnitWithoutALinkPortLeavesItsRoleUnselected)
{
    table.Udpparse(reply(u"0050C2B4A001"_s, u"M"_s, linkPort), masterAddress);
    table.Udpparse(u"*ZRdev,VK-2,build:1,Stage,1,mac:0050C2B4A002,M,1,port:0"_s.toLatin1(),
                   u"127.0.0.4"_s);
    ASSERT_TRUE(links.fconnected(0));
    // Clicking the row whose port is 0 drops the master that was selected before.
    table.cellClicked(0, 1, DeviceListModel::Device);
    EXPECT_FALSE(links.fconnected(0));
    EXPECT_EQ(table.kselected(0), DeviceTable::startText(0));
    // The address shown falls back to DeviceTable::noAddress.
    EXPECT_EQ(table.msipaddr(0), QString::fromLatin1(DeviceTable::noAddress));
}

TEST_F(DeviceTableTest, AMessageThatMissesOneUnitOfThePairIsNoSuccess)
{
    links.selectUnit(0, {masterAddress, u"0050C2B4A001"_s, linkPort});
    // An IPv6 address, which the IPv4 link socket cannot send to.
    links.selectUnit(1, {u"::1"_s, u"0050C2B4A002"_s, linkPort});
    ASSERT_TRUE(links.fconnected(0) && links.fconnected(1));
    // Sending to the IPv6 peer fails, so v2write reports failure even though the master got the
    // message and its reply wait is armed.
    EXPECT_FALSE(router.v2write(QByteArray::fromHex("C04A0A")));
    EXPECT_EQ(waits.waitack(), ReplyWaits::armed) << "the master was sent to";
}

TEST_F(DeviceTableTest, ADiscoveryReplyDuringATransferSelectsNothingAndClicksWait)
{
    // While a transfer runs, replies are listed but select nothing, clicks are ignored and
    // discover() refuses.
    links.setTransferRunning(true);
    table.Udpparse(reply(u"0050C2B4A001"_s, u"M"_s, linkPort), masterAddress);
    EXPECT_EQ(table.list(0).rowCount(), 1);
    EXPECT_FALSE(links.fconnected(0));
    table.cellClicked(0, 0, DeviceListModel::Device);
    EXPECT_FALSE(links.fconnected(0));
    EXPECT_FALSE(table.discover());
    EXPECT_EQ(table.list(0).rowCount(), 1) << "a refused discovery empties nothing";

    links.setTransferRunning(false);
    // Once the transfer ends, the same click selects the unit.
    table.cellClicked(0, 0, DeviceListModel::Device);
    EXPECT_TRUE(links.fconnected(0));
}

TEST_F(DeviceTableTest, EachListHoldsAtMostItsCapAndCountsTheRest)
{
    for (int unit = 0; unit < DeviceTable::maxUnits + 10; ++unit) {
        // Six hex digits after a fixed prefix give each unit its own MAC.
        const QString mac = u"0050C2%1"_s.arg(unit, 6, 16, QChar(u'0'));
        table.Udpparse(reply(mac, u"S"_s, linkPort), slaveAddress);
    }
    EXPECT_EQ(table.list(1).rowCount(), DeviceTable::maxUnits);
    // The overflow count in the log is the number of replies past the cap.
    EXPECT_TRUE(
        logLines().contains(u"Slave list full at 256 units: 10 further replies not listed"_s));
    // A unit already listed is still recognised, however full the list.
    table.Udpparse(reply(u"0050C2000000"_s, u"S"_s, linkPort), slaveAddress);
    // Unit 0's MAC is found in the full list, so the overflow count does not rise to 11.
    EXPECT_FALSE(
        logLines().contains(u"Slave list full at 256 units: 11 further replies not listed"_s));
}

TEST_F(DeviceTableTest, AUnitOffTheSubnetOfTheInterfaceInUseIsMarked)
{
    struct Case
    {
        const char *what;
        std::optional<NetworkInterfaceList::Interface> chosen;
        QString source;
        bool marked;
    };
    // Interfaces of no index: nothing is sent by them.
    const NetworkInterfaceList::Interface eth0{u"eth0"_s, QHostAddress(u"192.168.1.10"_s), 0, 24};
    // No prefix length is given here, so the mask is unknown and no unit is marked.
    const NetworkInterfaceList::Interface unknownMask{u"usb0"_s, QHostAddress(u"10.0.0.1"_s), 0};
    const QList<Case> cases{
        {"the default interface, on its subnet", std::nullopt, u"127.0.0.9"_s, false},
        {"the default interface, off its subnet", std::nullopt, u"10.1.2.3"_s, true},
        {"a chosen interface, on its subnet", eth0, u"192.168.1.50"_s, false},
        {"a chosen interface, off its subnet", eth0, u"192.168.2.5"_s, true},
        {"an interface whose mask is not known", unknownMask, u"172.16.0.1"_s, false},
    };
    // A row each, under its own MAC address: no discovery, so nothing is broadcast.
    const DeviceListModel &list = table.list(0);
    for (int row = 0; row < cases.size(); ++row) {
        const Case &test = cases.at(row);
        // Each reply gives port 0, so nothing is selected and the row tests only the marking.
        links.management().setInterface(test.chosen);
        // The row number, as two decimal digits, ends each MAC, so every reply makes a new row.
        table.Udpparse(u"*ZRdev,VK-2,build:1,Stage,1,mac:0050C2B4A0%1,M,1,port:0"_s
                           .arg(row, 2, 10, QChar(u'0'))
                           .toLatin1(),
                       test.source);
        ASSERT_EQ(list.rowCount(), row + 1) << test.what;
        const QModelIndex cell = list.index(row, DeviceListModel::IpAddress);
        // A marked row has a note, a foreground colour on its address cell and the note as its
        // tooltip; an unmarked row has none of these.
        EXPECT_EQ(!list.note(row).isEmpty(), test.marked) << test.what;
        EXPECT_EQ(cell.data(Qt::ForegroundRole).isValid(), test.marked) << test.what;
        EXPECT_EQ(cell.data(Qt::ToolTipRole).toString(), list.note(row)) << test.what;
    }

    links.management().setInterface(eth0);
    // The note names the interface, its address and the mask written out from the 24-bit prefix.
    EXPECT_EQ(links.management().subnetNote(u"192.168.2.5"_s),
              u"192.168.2.5 is not on the subnet of eth0, address 192.168.1.10, mask "
              "255.255.255.0: this computer may not reach the unit. Choose another interface, "
              "or give the unit an address on this subnet."_s);
}
