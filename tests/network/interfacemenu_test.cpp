/*
 * Checks the interface menu over a fixed interface list. Row 0 is "Default" and each listed
 * interface gets a numbered row after it. Choosing a row makes the management link bind through
 * that interface, log its report and show the local address. refresh rebuilds the rows from the
 * list without touching the socket.
 */
#include "tests/network/linksfixture.h"

using namespace Qt::StringLiterals;

class InterfaceMenuTest : public LinksFixture
{
protected:
    InterfaceMenuTest()
    {
        // The third interface has no address, so choosing its row makes the bind fail.
        interfaces.listed = {{u"lo"_s, QHostAddress(u"127.0.0.1"_s)},
                             {u"wired"_s, QHostAddress(u"127.0.0.5"_s)},
                             {u"no address"_s, QHostAddress()}};
        // The default address is that of "lo", so Default and "lo" both show 127.0.0.1.
        interfaces.defaultInterfaceAddress = QHostAddress(u"127.0.0.1"_s);
    }
};

TEST_F(InterfaceMenuTest, RowsAreDefaultAndOnePerInterface)
{
    menu.open();
    // Rows are numbered by position, not named after the interface. The one without an address
    // still gets its row.
    EXPECT_EQ(menu.rows(), (QStringList{u"Default"_s, u"N/W-0"_s, u"N/W-1"_s, u"N/W-2"_s}));
    EXPECT_EQ(menu.selectedRow(), 0);

    interfaces.listed.removeLast();
    menu.refresh();
    EXPECT_EQ(menu.rows(), (QStringList{u"Default"_s, u"N/W-0"_s, u"N/W-1"_s}));
    EXPECT_EQ(menu.selectedRow(), 0) << "no interface chosen: Default stays shown";
    // Only three rows remain after the refresh, so row 3 is out of range.
    EXPECT_THROW(menu.choose(3), std::out_of_range);
}

TEST_F(InterfaceMenuTest, AChosenInterfaceRebindsTheManagementSocketAndReportsItsAddress)
{
    menu.open();
    links.management().open();
    // showDefaultAddress logs the report of the socket already bound on the reply port.
    menu.showDefaultAddress();
    const QString port = QString::number(endpoints.replyPort);
    EXPECT_EQ(menu.localaddress(), u"127.0.0.1"_s);
    EXPECT_EQ(logLines(), QStringList{u"UDP1 connected to 127.0.0.1-"_s + port});

    // Row 2 is the second listed interface, "wired".
    menu.choose(2);
    EXPECT_EQ(menu.localaddress(), u"127.0.0.5"_s);
    EXPECT_EQ(logLines().first(), u"UDP1 connected to 127.0.0.5-"_s + port);
    ASSERT_TRUE(links.management().chosenInterface());
    EXPECT_EQ(links.management().chosenInterface()->name, u"wired"_s);
    // The socket still hears every address, broadcasts among them.
    EXPECT_EQ(links.management().socket().localAddress(), QHostAddress(QHostAddress::AnyIPv4));
    EXPECT_EQ(links.management().socket().localPort(), endpoints.replyPort);

    // Refreshing the list leaves the socket as it is and shows the interface in use,
    // wherever the new list puts it.
    interfaces.listed.removeFirst();
    menu.refresh();
    EXPECT_EQ(logLines().size(), 2);
    EXPECT_TRUE(links.management().chosenInterface());
    // With "lo" gone, "wired" is first in the list and so sits at row 1.
    EXPECT_EQ(menu.selectedRow(), 1);
    interfaces.listed.removeFirst();
    menu.refresh();
    EXPECT_EQ(menu.selectedRow(), -1) << "the interface in use is no longer listed";
    interfaces.listed.prepend({u"lo"_s, QHostAddress(u"127.0.0.1"_s)});

    // Row 0 returns to Default: no chosen interface, the default address and a fresh report.
    menu.choose(0);
    EXPECT_EQ(menu.localaddress(), u"127.0.0.1"_s);
    EXPECT_FALSE(links.management().chosenInterface());
    EXPECT_EQ(logLines().first(), u"UDP1 connected to 127.0.0.1-"_s + port);
}

TEST_F(InterfaceMenuTest, AnInterfaceWithoutAnAddressCannotBeBound)
{
    menu.open();
    // Row 3 is the interface without an address.
    menu.choose(3);
    EXPECT_EQ(logLines().first(), u"UDP1 connection failed!"_s);
    EXPECT_NE(links.management().socket().state(), QAbstractSocket::BoundState);
}
