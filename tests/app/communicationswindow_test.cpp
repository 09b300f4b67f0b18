#include "app/mainwindow.h"
#include "monitor/v2view.h"
#include "network/communicationswindow.h"
#include "tests/support/layoutrows.h"
#include "tests/support/pcapngreader.h"
#include "tests/support/testworld.h"
#include "tools/unitsim/serialline.h"
#include "tools/unitsim/simulatedunit.h"
#include "tools/unitsim/simulatorhost.h"
#include "widgets/choicemenu.h"
#include "widgets/roundindicator.h"
#include "widgets/zrkey.h"
#include "widgets/zrlistbox.h"

#include <QAccessible>
#include <QComboBox>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The fill colours of a unit's round indicator: white before any unit is found, green once one is.
const QColor green(0x00, 0xFF, 0x00);
const QColor white(0xFF, 0xFF, 0xFF);

// Titles of the top-level windows now visible, used to tell whether the Communications window is
// on screen.
QStringList visibleTitles()
{
    QStringList titles;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            titles.append(window->windowTitle());
    }
    return titles;
}

CommunicationsWindow &openFromMenu(TestWorld &world, MainWindow &window)
{
    // Opens the window as a user would, through its menu action, and waits until it is exposed.
    // The EXPECT lets the test go on even if the wait timed out.
    window.findChild<QAction *>(u"viewCommPort"_s)->trigger();
    CommunicationsWindow &prefw = world.application.prefw();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&prefw));
    return prefw;
}

// A master and a slave simulated on loopback addresses of their own, answering the
// world's loopback endpoints.
class SimulatedPair
{
public:
    // The simulator host listens on the program's management port. Both units share one free link
    // port, answer discovery on the management port and reply to the world's reply port.
    explicit SimulatedPair(const NetworkEndpoints &endpoints) : host(endpoints.managementPort)
    {
        const quint16 linkPort = freeUdpPort();
        for (const bool isMaster : {true, false}) {
            UnitConfig config;
            config.bindAddress = QHostAddress(isMaster ? u"127.0.0.2"_s : u"127.0.0.3"_s);
            config.discoveryPort = endpoints.managementPort;
            config.replyPort = endpoints.replyPort;
            config.linkPort = linkPort;
            config.master = isMaster;
            // Distinct MACs and names let the tests tell the master's row and selection text from
            // the slave's.
            config.mac = QByteArray::fromHex(isMaster ? "0050C2B4A001" : "0050C2B4A002");
            config.unitName = isMaster ? u"Stage-M"_s : u"Stage-S"_s;
            units.push_back(std::make_unique<SimulatedUnit>(config));
        }
    }

    // The messages the program sent broke no promise.
    int violations() const
    {
        int total = host.violations();
        for (const auto &unit : units)
            total += unit->violations();
        return total;
    }

    // The host starts first, and each unit starts before it is added to the host. The first
    // failure returns false and leaves the later units unstarted.
    bool start()
    {
        if (!host.start())
            return false;
        for (const auto &unit : units) {
            if (!unit->start())
                return false;
            host.addUnit(unit.get());
        }
        return true;
    }

    SimulatorHost host;
    std::vector<std::unique_ptr<SimulatedUnit>> units;
};

TEST(CommunicationsWindow, NeverShowsItselfAndCommPortBringsItUp)
{
    TestWorld world;
    MainWindow &window = world.start();
    // One heartbeat opens the communications side without showing its window.
    world.heartbeat.beat();
    EXPECT_TRUE(world.workspace().communicationsOpen());
    EXPECT_FALSE(visibleTitles().contains(u"Communications"_s));
    // The window exists, hidden: its option keys have opened and stored their captions.
    const QStringList settings = world.settingsFileLines();
    // Captions stored under a control name and key index, such as koled164, exist only after the
    // hidden window's keys have been built.
    for (const QString &key : {u"kselectheld0"_s, u"kstemtrack1"_s, u"kbank1"_s, u"koled164"_s})
        EXPECT_TRUE(settings.contains(key)) << qPrintable(key);

    CommunicationsWindow &prefw = openFromMenu(world, window);
    EXPECT_EQ(prefw.windowTitle(), u"Communications"_s);
    // The window opens at its own size, 562 by 601, and cannot be maximised.
    EXPECT_EQ(prefw.size(), QSize(562, 601));
    EXPECT_FALSE(prefw.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QTabWidget &tabs = prefw.TabPanel1();
    QStringList tabTitles;
    for (int tab = 0; tab < tabs.count(); ++tab)
        tabTitles.append(tabs.tabText(tab));
    EXPECT_EQ(tabTitles,
              (QStringList{u"ENet"_s, u"Master/Slave IP"_s, u"Config"_s, u"RS422"_s, u"Help"_s}));
    EXPECT_EQ(tabs.currentIndex(), 0);

    EXPECT_EQ(prefw.localaddress().text(), u"127.0.0.1"_s);
    EXPECT_EQ(prefw.net().currentText(), u"Default"_s);
    // Two network choices, Default first.
    EXPECT_EQ(prefw.net().count(), 2);
    EXPECT_EQ(prefw.kselected(0).text(), u"Select the Master DU-1z2/2/3 System"_s);
    EXPECT_EQ(prefw.kselected(1).text(), u"Select the Slave on dual DU-1z2/2/3 System"_s);
    EXPECT_EQ(prefw.Oval1(0).fillColor(), white);
    EXPECT_EQ(prefw.deviceList(0).model()->headerData(9, Qt::Horizontal).toString(),
              u"Build Date"_s);
    EXPECT_FALSE(prefw.portselect1().isEnabled());
    EXPECT_EQ(prefw.portselect1().itemText(0), u"none"_s);
    QCoreApplication::processEvents();
    const QAbstractItemModel *log = prefw.lbv2udp().model();
    ASSERT_EQ(log->rowCount(), 1);
    EXPECT_EQ(log->index(0, 0).data().toString(),
              u"UDP1 connected to 127.0.0.1-"_s +
                  QString::number(world.workspace().endpoints().replyPort));
}

TEST(CommunicationsWindow, ConnectTogglesTheWindowAndLightsWhenAUnitIsHeard)
{
    TestWorld world;
    MainWindow &window = world.start();
    ZrKey &connect = window.kcoms();
    EXPECT_EQ(connect.caption(), u"Connect"_s);
    EXPECT_FALSE(connect.lit());

    // Connect shows the window on the first click and hides it on the second.
    connect.click();
    CommunicationsWindow &prefw = world.application.prefw();
    EXPECT_TRUE(prefw.isVisible());
    connect.click();
    EXPECT_FALSE(prefw.isVisible());

    // A message parsed from a unit lights Connect. It stays lit through 50 heartbeats and goes out
    // on the next one, so the light marks a unit heard recently.
    world.workspace().deviceProtocol().parsev2(QByteArray::fromHex("100111"));
    EXPECT_TRUE(connect.lit());
    world.heartbeat.beat(50);
    EXPECT_TRUE(connect.lit());
    world.heartbeat.beat();
    EXPECT_FALSE(connect.lit());
}

TEST(CommunicationsWindow, HideAndTheCloseBoxKeepTheLogAndClearEmptiesIt)
{
    TestWorld world;
    MainWindow &window = world.start();
    CommunicationsWindow &prefw = openFromMenu(world, window);
    // Closing by the close box and hiding by the button both keep the same window and its log
    // line.
    prefw.close();
    EXPECT_FALSE(prefw.isVisible());
    QTest::mouseClick(&window.kv2view(), Qt::LeftButton);
    openFromMenu(world, window);
    QTest::mouseClick(&prefw.hideButton(), Qt::LeftButton);
    EXPECT_FALSE(prefw.isVisible());
    EXPECT_EQ(&world.application.prefw(), &prefw);
    QCoreApplication::processEvents();
    EXPECT_EQ(prefw.lbv2udp().model()->rowCount(), 1);

    // A slave is listed first, so the test can show that Clear empties only the log and leaves the
    // device table.
    world.workspace().deviceTable().Udpparse("*ZRdev,VK-2,b:1,U,1,m:00 50 C2 B4 A0 09,S,1,p:0",
                                             u"127.0.0.3"_s);
    QTest::mouseClick(&prefw.clearButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(prefw.lbv2udp().model()->rowCount(), 0);
    EXPECT_EQ(prefw.deviceList(1).model()->rowCount(), 1) << "the device table stays";
}

TEST(CommunicationsWindow, TheHelpAndTheSerialTabSayWhatTheySay)
{
    TestWorld world;
    MainWindow &window = world.start();
    CommunicationsWindow &prefw = openFromMenu(world, window);
    auto *help = prefw.findChild<QPlainTextEdit *>(u"TextArea2"_s);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->toPlainText(),
              u"Subnet Address\nAlthough Discovery is possible when the computer is on a "
              "different subnet the computer and the DE-1r2/OV-2/ER-3 must be on the same "
              "subnet to communicate.  "_s);
    // The serial port choice sits in a group whose title says the port is disabled.
    auto *serialGroup = qobject_cast<QGroupBox *>(prefw.portselect1().parentWidget());
    ASSERT_NE(serialGroup, nullptr);
    EXPECT_EQ(serialGroup->title(), u"RS-422 Port Disabled use ENet!"_s);
    EXPECT_EQ(prefw.krefresh().text(), u"Refresh"_s);
    QStringList labels;
    for (const QLabel *label : prefw.findChildren<QLabel *>())
        labels.append(label->text());
    // Placeholder revision and date texts stay until a unit reports its own.
    for (const QString &text :
         {u"S/W Revision"_s, u"?.?"_s, u"S/W Date yy\\mm\\dd"_s, u"?\\?\\?"_s, u"Communications"_s})
        EXPECT_TRUE(labels.contains(text)) << qPrintable(text);
}

TEST(CommunicationsWindow, TextsFromUnitsAreShownAsPlainText)
{
    TestWorld world;
    MainWindow &window = world.start();
    CommunicationsWindow &prefw = openFromMenu(world, window);
    // The discovery reply names the unit with an img tag and gives its port in hex. The markup
    // must show exactly as typed.
    const QString markup = u"<img src=\"x\">"_s;
    world.workspace().deviceTable().Udpparse(
        u"*ZRdev,<img src=\"x\">,b:1,U,1,m:00 50 C2 B4 A0 09,M,1,p:%1"_s
            .arg(QString::number(freeUdpPort(), 16))
            .toLatin1(),
        u"127.0.0.2"_s);
    // The label starts with the raw markup, not a rendered image.
    EXPECT_TRUE(prefw.kselected(0).text().startsWith(markup + u": U, IP Address"_s));
    for (QLabel *label :
         {&prefw.kselected(0), &prefw.kselected(1), &prefw.localaddress(), &prefw.corerev()})
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();

    // The log's tip shows a line whole, as it stands.
    const QString line = u"udp1 Rx : 2714 127.0.0.2*ZRdev,"_s + markup + u" & <b>U</b>"_s;
    world.workspace().links().log().addLine(line);
    QCoreApplication::processEvents();
    // The tooltip is HTML, so it is rendered back to plain text. That text must equal the log line
    // character for character, ampersand and tags included.
    QTextDocument tip;
    tip.setHtml(prefw.lbv2udp().model()->index(0, 0).data(Qt::ToolTipRole).toString());
    EXPECT_EQ(tip.toPlainText(), line);
}

TEST(CommunicationsWindow, DiscoverSelectsBothUnitsAndTestReachesThem)
{
    TestWorld world;
    SimulatedPair pair(world.workspace().endpoints());
    ASSERT_TRUE(pair.start());
    MainWindow &window = world.start();
    CommunicationsWindow &prefw = openFromMenu(world, window);

    // Discover sends the discovery request. Both units answer, and each lands in its own list.
    QTest::mouseClick(&prefw.ksend(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return prefw.deviceList(0).model()->rowCount() == 1 &&
               prefw.deviceList(1).model()->rowCount() == 1;
    }));
    EXPECT_EQ(prefw.Oval1(0).fillColor(), green);
    EXPECT_EQ(prefw.Oval1(1).fillColor(), green);
    EXPECT_TRUE(prefw.kselected(0).text().startsWith(
        u"VK-2: Stage-M, IP Address: 127.0.0.2, Mac Address: 00 50 C2 B4 A0 01, Port: "_s));
    // The slave's list selects its single row too.
    EXPECT_EQ(prefw.deviceList(1).selectedRow(), 0);
    // At its own size the window shows all of its network tab, long selection texts
    // included, without scrolling.
    QCoreApplication::processEvents();
    auto *scroll = prefw.findChild<QScrollArea *>(u"prefwScroll"_s);
    ASSERT_NE(scroll, nullptr);
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    // The selection label wraps onto at least two lines instead of widening the tab.
    EXPECT_GE(prefw.kselected(0).height(), 2 * prefw.kselected(0).fontMetrics().height());

    QTest::mouseClick(&window.kv2view(), Qt::LeftButton);
    // Test sends one message to each unit. Both reply waits arm, and no wait is left once both
    // replies are in.
    QTest::mouseClick(&window.testButton(), Qt::LeftButton);
    const ReplyWaits &waits = world.workspace().replyWaits();
    EXPECT_EQ(waits.waitack(), ReplyWaits::armed);
    EXPECT_EQ(waits.waitack2(), ReplyWaits::armed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !waits.replyAwaited(); }));
    EXPECT_TRUE(window.kcoms().lit());
    // Each unit received exactly one message.
    for (const auto &unit : pair.units)
        EXPECT_EQ(unit->messagesReceived(), 1);
    QCoreApplication::processEvents();
    const TrafficLogModel &traffic = world.workspace().trafficMonitor().lines();
    // Index 0 is the newest traffic line: the sent message is at 2 and the two replies are at 1
    // and 0.
    ASSERT_EQ(traffic.rowCount(), 3);
    EXPECT_EQ(traffic.line(2), u"C0 4A 0A "_s);
    EXPECT_EQ(traffic.line(1), u"Rx-D1 4A 01 1C "_s);
    EXPECT_EQ(traffic.line(0), u"Rx-D1 4A 01 1C "_s);
    EXPECT_EQ(pair.violations(), 0);
}

TEST(CommunicationsWindow, TheAddressTabSetsTheMastersAddressAndReturnsToTheNetworkTab)
{
    TestWorld world;
    SimulatedPair pair(world.workspace().endpoints());
    ASSERT_TRUE(pair.start());
    MainWindow &window = world.start();
    CommunicationsWindow &prefw = openFromMenu(world, window);
    QTest::mouseClick(&prefw.ksend(), Qt::LeftButton);
    // Once the slave's link is up, discovery has filled both address fields.
    ASSERT_TRUE(QTest::qWaitFor([&] { return world.workspace().links().fconnected(1); }));
    EXPECT_EQ(prefw.msipaddr(0).text(), u"127.0.0.2"_s);
    EXPECT_EQ(prefw.msipaddr(1).text(), u"127.0.0.3"_s);

    prefw.TabPanel1().setCurrentIndex(1);
    QLineEdit &address = prefw.msipaddr(0);
    address.selectAll();
    QTest::keyClicks(&address, u"192.168.1.20"_s);
    world.dialogs.messages.clear();
    // Set IP for the master sends the typed address, tells the user to select again and goes back
    // to the network tab.
    QTest::mouseClick(&prefw.ksetip(0), Qt::LeftButton);
    EXPECT_EQ(world.dialogs.messages, QStringList{u"Master IP Updated, Re-Select"_s});
    EXPECT_EQ(prefw.TabPanel1().currentIndex(), 0);
    // The address fields are reset because a new discovery starts.
    EXPECT_EQ(prefw.msipaddr(0).text(), u"000.000.000.000"_s) << "a discovery followed";
    // The simulated master records the address it was asked to take. The wait covers the
    // datagram's trip.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !pair.units.front()->recordedIpAddress().isEmpty(); }));
    EXPECT_EQ(pair.units.front()->recordedIpAddress(), u"192.168.1.20"_s);
    EXPECT_EQ(pair.violations(), 0);

    auto *help = prefw.findChild<QPlainTextEdit *>(u"TextArea1"_s);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->toPlainText().split(u'\n'),
              (QStringList{u"Set IP"_s,
                           u"If there is no DHCP Server the IP Address of the DU-1z2/2/3 can be "
                           "set from this page."_s,
                           QString(), u"Make Master/Slave"_s,
                           u"Any connected unit may be changed to master or slave from this page"_s,
                           QString(), u"Set Names"_s,
                           u"Set the name for Master and Slave, initially \"ZAvudorez\", 9 "
                           "characters maximum."_s}));
    // The default unit name and the captions of this tab's keys.
    EXPECT_EQ(prefw.unitname().text(), u"ZAvudorez"_s);
    EXPECT_EQ(prefw.kslave().text(), u"Slave"_s);
    EXPECT_EQ(prefw.kmasterslave(0).text(), u"Make Slave"_s);
    EXPECT_EQ(prefw.kmasterslave(1).text(), u"Make Master"_s);
}

TEST(CommunicationsWindow, TheOptionKeysLightOnePerGroupAndKeepTheirCaptions)
{
    TestWorld world;
    MainWindow &window = world.start();
    CommunicationsWindow &prefw = openFromMenu(world, window);
    prefw.TabPanel1().setCurrentIndex(2);
    // Four groups of 3, 2, 2 and 5 keys, in the tab's order.
    const QList<QStringList> captions{{u"Link"_s, u"S.Safe"_s, u"P.Mast"_s},
                                      {u"Logical"_s, u"Stem & track"_s},
                                      {u"Mute"_s, u"Bank"_s},
                                      {u"6"_s, u"8"_s, u"10"_s, u"12"_s, u"16"_s}};
    for (int group = 0; group < captions.size(); ++group) {
        for (int key = 0; key < captions.at(group).size(); ++key) {
            ZrKey &optionKey = prefw.optionKey(group, key);
            EXPECT_EQ(optionKey.caption(), captions.at(group).at(key));
            EXPECT_EQ(optionKey.litcolor(), QColor(0x80, 0xFF, 0x80));
            EXPECT_EQ(optionKey.offcolor(), QColor(0x24, 0x4F, 0x6E));
            EXPECT_FALSE(optionKey.lit());
        }
    }
    // Group 0 has three keys, so key index 3 is out of range.
    EXPECT_THROW(prefw.optionKey(0, 3), std::out_of_range);
    // The ampersand of a caption is shown, not made a mnemonic.
    auto *group = qobject_cast<QGroupBox *>(prefw.optionKey(1, 0).parentWidget());
    ASSERT_NE(group, nullptr);
    // Qt treats a single & in a group title as a mnemonic mark, so the title doubles it while the
    // accessible name keeps one.
    EXPECT_EQ(group->title(), u"Unit-02 Stem && Track Display"_s);
    EXPECT_EQ(group->accessibleName(), u"Unit-02 Stem & Track Display"_s);
    // The key is wide enough for its whole caption in 12-point Tahoma.
    EXPECT_GE(prefw.optionKey(1, 1).width(),
              QFontMetrics(QFont(u"tahoma"_s, 12)).horizontalAdvance(u"Stem & track"_s));

    // The traffic monitor is set to showing, so the option messages that are sent get logged.
    world.workspace().trafficMonitor().setShowing(true);
    world.dialogs.messages.clear();
    // With no unit selected, a press only shows "Not Selected" and lights nothing.
    prefw.optionKey(3, 2).click();
    EXPECT_EQ(world.dialogs.messages, QStringList{u"Not Selected"_s});
    EXPECT_FALSE(prefw.optionKey(3, 2).lit()) << "nothing was sent with no unit selected";
    ASSERT_TRUE(world.selectSilentUnit());
    // Three presses: two in group 3 and one in group 0. The later key of group 3 takes the light
    // from the earlier one, and group 0's key lights beside it, so one key is lit per group.
    prefw.optionKey(3, 2).click();
    prefw.optionKey(3, 4).click();
    prefw.optionKey(0, 1).click();
    EXPECT_TRUE(prefw.optionKey(3, 4).lit());
    EXPECT_FALSE(prefw.optionKey(3, 2).lit());
    EXPECT_TRUE(prefw.optionKey(0, 1).lit());
    EXPECT_EQ(prefw.TabPanel1().currentIndex(), 2) << "the option keys leave the tab";
    TrafficLogModel &traffic = world.workspace().trafficMonitor().lines();
    traffic.flush();
    ASSERT_EQ(traffic.rowCount(), 3);
    EXPECT_EQ(traffic.line(2), u"03 B1 02 15 02 CD "_s);
    EXPECT_EQ(traffic.line(0), u"03 B1 02 0F 01 C6 "_s);
    // A key's caption is kept under its control name and index.
    EXPECT_TRUE(world.settingsFileLines().contains(u"koled162"_s));
}

TEST(CommunicationsWindow, TheKeyboardReachesEveryControlOfTheNetworkTab)
{
    TestWorld world;
    SimulatedPair pair(world.workspace().endpoints());
    ASSERT_TRUE(pair.start());
    MainWindow &window = world.start();
    CommunicationsWindow &prefw = openFromMenu(world, window);
    // The window must be active before keyboard focus can move within it.
    QApplication::setActiveWindow(&prefw);

    QList<QWidget *> reached;
    // Focus starts on the tab widget. Twelve Tab presses record where focus lands, and that record
    // must include each listed control of the network tab.
    prefw.TabPanel1().setFocus();
    for (int step = 0; step < 12; ++step) {
        reached.append(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    for (QWidget *control : QList<QWidget *>{
             &prefw.net(), &prefw.scan(), &prefw.ksend(), &prefw.deviceList(0),
             &prefw.deviceList(1), &prefw.lbv2udp(), &prefw.clearButton(), &prefw.hideButton()})
        EXPECT_TRUE(reached.contains(control)) << control->objectName().toStdString();

    prefw.ksend().setFocus();
    // Space on the focused Discover key discovers, as a click does.
    QTest::keyClick(&prefw.ksend(), Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return prefw.deviceList(0).model()->rowCount() == 1; }));
    // Space on a cell is what a click on it does.
    ZrListBox &masters = prefw.deviceList(0);
    masters.setFocus();
    // The current cell is column 2 of the master's row.
    masters.setCurrentIndex(masters.model()->index(0, 2));
    // The units are disconnected first, so a connected master afterwards can only come from the
    // Space press, which ZrListBox turns into cellKeyPressed.
    world.workspace().links().disconnectUnits();
    QTest::keyClick(&masters, Qt::Key_Space);
    EXPECT_TRUE(world.workspace().links().fconnected(0));
}

TEST(CommunicationsWindow, AtASmallSizeNoControlIsSqueezedOrCoversAnother)
{
    TestWorld world;
    MainWindow &window = world.start();
    CommunicationsWindow &prefw = openFromMenu(world, window);
    // The default size comes last, so the window ends at its usual size.
    for (const QSize size : {QSize(420, 420), QSize(300, 260), QSize(562, 601)}) {
        prefw.resize(size);
        for (int tab = 0; tab < prefw.TabPanel1().count(); ++tab) {
            prefw.TabPanel1().setCurrentIndex(tab);
            QCoreApplication::processEvents();
            QList<QWidget *> controls;
            for (QWidget *widget : prefw.findChildren<QWidget *>()) {
                // Controls are buttons, ZrKeys, combo boxes and line edits. The line edit inside
                // an editable combo box is left out, because it lies within its combo box.
                const bool control = qobject_cast<QAbstractButton *>(widget) ||
                                     qobject_cast<ZrKey *>(widget) ||
                                     qobject_cast<QComboBox *>(widget) ||
                                     (qobject_cast<QLineEdit *>(widget) &&
                                      !qobject_cast<QComboBox *>(widget->parentWidget()));
                // The tab bar's own buttons are left out, and isVisibleTo keeps only the controls
                // the current tab shows.
                if (control && widget->isVisibleTo(&prefw) &&
                    !qobject_cast<QTabBar *>(widget->parentWidget()))
                    controls.append(widget);
            }
            for (QWidget *control : controls) {
                // A control's least width is its set minimum width, or its minimum size hint when
                // no minimum is set.
                const int least = control->minimumWidth() > 0 ? control->minimumWidth()
                                                              : control->minimumSizeHint().width();
                EXPECT_GE(control->width(), least) << control->objectName().toStdString()
                                                   << " on tab " << tab << " at " << size.width();
                // Rectangles are mapped into window coordinates, so controls in different groups
                // can be compared. Each pair is checked both ways.
                const QRect placed(control->mapTo(&prefw, QPoint()), control->size());
                for (QWidget *other : controls) {
                    const QRect otherPlaced(other->mapTo(&prefw, QPoint()), other->size());
                    EXPECT_TRUE(other == control || !placed.intersects(otherPlaced))
                        << control->objectName().toStdString() << " and "
                        << other->objectName().toStdString() << " at " << size.width();
                }
            }
        }
    }
}

TEST(CommunicationsWindow, EveryControlHasAnAccessibleName)
{
    TestWorld world;
    MainWindow &window = world.start();
    CommunicationsWindow &prefw = openFromMenu(world, window);
    for (int tab = 0; tab < prefw.TabPanel1().count(); ++tab) {
        prefw.TabPanel1().setCurrentIndex(tab);
        // Item views and text areas count too. A ZrKey gets its name from ZrKeyAccessible, which
        // falls back to the key's caption.
        for (QWidget *widget : prefw.findChildren<QWidget *>()) {
            const bool isControl =
                qobject_cast<QAbstractButton *>(widget) || qobject_cast<QComboBox *>(widget) ||
                qobject_cast<QAbstractItemView *>(widget) || qobject_cast<QLineEdit *>(widget) ||
                qobject_cast<QPlainTextEdit *>(widget) || qobject_cast<ZrKey *>(widget);
            // Only controls visible on the current tab are checked.
            if (!isControl || !widget->isVisible())
                continue;
            EXPECT_FALSE(
                QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name).isEmpty())
                << widget->metaObject()->className() << ' ' << widget->objectName().toStdString();
        }
    }
}

TEST(CommunicationsWindow, ASavedSerialPortOpensAtStartAndCarriesTheMessages)
{
    // A serial line whose other end is attached to the simulated unit.
    SerialLine line;
    ASSERT_TRUE(line.open()) << qPrintable(line.errorString());
    UnitConfig config;
    config.bindAddress = QHostAddress(u"127.0.0.2"_s);
    config.linkPort = freeUdpPort();
    SimulatedUnit unit(config);
    unit.attachSerial(&line);

    TestWorld world;
    // Two port names are offered, and the saved serport-1 setting picks the line's path.
    world.serialPorts.names = {u"/dev/ttyS9"_s, line.path()};
    world.writeSettingsFile({u"serport-1"_s, line.path()});
    MainWindow &window = world.start();
    world.heartbeat.beat();
    V2Serial &serial = world.workspace().serial();
    ASSERT_TRUE(serial.serialopen());
    EXPECT_EQ(serial.portname(), line.path());
    // The opened port uses 38400 baud, odd parity and two stop bits.
    EXPECT_EQ(serial.port().baudRate(), 38400);
    EXPECT_EQ(serial.port().parity(), QSerialPort::OddParity);
    EXPECT_EQ(serial.port().stopBits(), QSerialPort::TwoStop);

    // The connection test goes over the serial line: one message reaches the unit, and its reply
    // lights Connect.
    QTest::mouseClick(&window.testButton(), Qt::LeftButton);
    EXPECT_EQ(world.workspace().replyWaits().waitack(), ReplyWaits::armed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !world.workspace().replyWaits().replyAwaited(); }));
    EXPECT_EQ(unit.messagesReceived(), 1);
    EXPECT_TRUE(window.kcoms().lit());

    CommunicationsWindow &prefw = openFromMenu(world, window);
    prefw.TabPanel1().setCurrentIndex(1);
    EXPECT_EQ(prefw.portselect1().currentText(), line.path());
    EXPECT_EQ(unit.violations(), 0);
}

TEST(CommunicationsWindow, APulledSerialPortEndsTheWriteAndTheNetworkTakesOver)
{
    // The line is held by a unique_ptr, so reset can close it mid-transfer as if the cable were
    // pulled.
    auto line = std::make_unique<SerialLine>();
    ASSERT_TRUE(line->open()) << qPrintable(line->errorString());
    const QString path = line->path();
    TestWorld world;
    world.serialPorts.names = {path};
    world.writeSettingsFile({u"serport-1"_s, path});
    MainWindow &window = world.start();
    world.heartbeat.beat();
    ASSERT_TRUE(world.workspace().serial().serialopen());
    loadLayoutRows(world.workspace(),
                   {u"Dialogue\tDx\tStem 1\t\t1\tL,R\tStereo\t2\t1\t\t\tO/P#1"_s});
    // Write starts a transfer, and after a heartbeat the transfer waits for a reply.
    QTest::mouseClick(&window.kwrite(), Qt::LeftButton);
    world.heartbeat.beat();
    ASSERT_TRUE(world.workspace().replyWaits().replyAwaited());

    // Destroying the line ends the serial port. The heartbeat after that lets the program act on
    // the loss.
    line.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !world.workspace().serial().serialopen(); }));
    world.heartbeat.beat();
    // Ended at once and said so: no restart that would go on over the network.
    EXPECT_TRUE(world.dialogs.cautionRequests.isEmpty());
    EXPECT_TRUE(world.dialogs.messages.filter(u"The RS-422 port %1 was lost"_s.arg(path)).size() ==
                1)
        << qPrintable(world.dialogs.messages.join(u'|'));
    // The transfer has ended, and the log names the lost port exactly once.
    EXPECT_FALSE(world.workspace().transfer().running());
    const QStringList lines = world.workspace().links().log().lines();
    EXPECT_TRUE(lines.filter(u"RS-422 port %1 lost"_s.arg(path)).size() == 1)
        << qPrintable(lines.join(u'|'));

    CommunicationsWindow &prefw = openFromMenu(world, window);
    // The port choice has fallen back to none.
    EXPECT_EQ(prefw.portselect1().currentText(), u"none"_s);
    // With no unit selected either, the next write has nowhere to go.
    world.dialogs.messages.clear();
    QTest::mouseClick(&window.kwrite(), Qt::LeftButton);
    EXPECT_EQ(world.dialogs.messages, QStringList{u"Not Selected"_s});
}

TEST(CommunicationsWindow, WhileATransferRunsNothingThatWouldBreakIntoItCanBePressed)
{
    TestWorld world;
    MainWindow &window = world.start();
    CommunicationsWindow &prefw = openFromMenu(world, window);
    ASSERT_TRUE(world.selectSilentUnit());
    loadLayoutRows(world.workspace(),
                   {u"Dialogue\tDx\tStem 1\t\t1\tL,R\tStereo\t2\t1\t\t\tO/P#1"_s});
    // Lists the object names of those twelve controls that are still enabled.
    const auto locked = [&prefw, &window] {
        QList<QWidget *> controls{
            &prefw.ksend(),         &prefw.kslave(),        &prefw.ksetname(),
            &prefw.deviceList(0),   &prefw.deviceList(1),   &prefw.ksetip(0),
            &prefw.ksetip(1),       &prefw.kmasterslave(0), &prefw.kmasterslave(1),
            &prefw.optionKey(0, 0), &prefw.optionKey(3, 4), &window.testButton()};
        QStringList enabled;
        for (const QWidget *control : controls) {
            if (control->isEnabled())
                enabled.append(control->objectName());
        }
        return enabled;
    };
    // All twelve are enabled before the write, none are during the transfer, and all twelve are
    // again after Abort.
    EXPECT_EQ(locked().size(), 12);
    QTest::mouseClick(&window.kwrite(), Qt::LeftButton);
    EXPECT_TRUE(locked().isEmpty()) << qPrintable(locked().join(u' '));
    QTest::mouseClick(&window.abortButton(), Qt::LeftButton);
    EXPECT_EQ(locked().size(), 12);
}

} // namespace

TEST(CommunicationsWindow, SaveWritesEachLogWithTheTimesOfItsLines)
{
    TestWorld world;
    world.start();
    world.heartbeat.beat();
    world.dialogs.messages.clear();
    // Save dialogs are answered with paths in the world's documents folder.
    const QString folder = world.documents.path();

    CommunicationsWindow &prefw = world.application.prefw();
    world.dialogs.fileAnswers = {folder + u"/comms.txt"_s};
    QTest::mouseClick(&prefw.saveButton(), Qt::LeftButton);
    QFile comms(folder + u"/comms.txt"_s);
    ASSERT_TRUE(comms.open(QIODevice::ReadOnly));
    const QStringList commsLines = QString::fromUtf8(comms.readAll()).split(u'\n');
    ASSERT_GE(commsLines.size(), 2);
    // Each saved line starts with its time in 23 characters, followed by two spaces and the log's
    // text.
    EXPECT_TRUE(commsLines.first().mid(23).startsWith(u"  UDP1 connected to "_s))
        << qPrintable(commsLines.first());

    V2View &monitor = world.application.v2view();
    monitor.show();
    // One message is put straight into the traffic monitor. Its saved line ends with the two-space
    // gap and the message as spaced hex.
    world.workspace().trafficMonitor().Disp_string(QByteArray::fromHex("C04A0A"));
    world.dialogs.fileAnswers = {folder + u"/traffic.txt"_s};
    QTest::mouseClick(&monitor.saveButton(), Qt::LeftButton);
    QFile traffic(folder + u"/traffic.txt"_s);
    ASSERT_TRUE(traffic.open(QIODevice::ReadOnly));
    const QByteArray content = traffic.readAll();
    EXPECT_TRUE(content.endsWith("  C0 4A 0A \n")) << content.constData();
    EXPECT_TRUE(world.dialogs.messages.isEmpty()) << qPrintable(world.dialogs.messages.join(u'|'));
}

TEST(CommunicationsWindow, SaveCaptureWritesTheMonitorsDatagramsToACaptureFile)
{
    TestWorld world;
    world.start();
    world.heartbeat.beat();
    world.dialogs.messages.clear();
    V2View &monitor = world.application.v2view();
    monitor.show();
    ASSERT_TRUE(world.selectSilentUnit());
    // The connection test to the selected silent unit is the one datagram the capture must hold.
    world.workspace().sendConnectionTest();

    const QString path = world.documents.path() + u"/traffic.pcapng"_s;
    world.dialogs.fileAnswers = {path};
    QTest::mouseClick(&monitor.saveCaptureButton(), Qt::LeftButton);
    EXPECT_TRUE(world.dialogs.messages.isEmpty()) << qPrintable(world.dialogs.messages.join(u'|'));
    ASSERT_FALSE(world.dialogs.saveRequests.isEmpty());
    // The save dialog offers only pcapng captures.
    EXPECT_EQ(world.dialogs.saveRequests.last().filter, u"Captures (*.pcapng)"_s);
    QFile capture(path);
    ASSERT_TRUE(capture.open(QIODevice::ReadOnly));
    const QList<pcapngreader::Packet> packets = pcapngreader::packets(capture.readAll());
    ASSERT_EQ(packets.size(), 1);
    // Each packet starts with a 20-byte IPv4 header and an 8-byte UDP header, so the payload, the
    // V2 prefix and then the message, begins at byte 28.
    EXPECT_EQ(packets.first().data.sliced(28), "V2" + QByteArray::fromHex("C04A0A"));
    // Bytes 16 to 19 of the IPv4 header hold the destination address, expected here to be
    // 127.0.0.2.
    EXPECT_EQ(pcapngreader::bigEndian32(packets.first().data, 16),
              QHostAddress(u"127.0.0.2"_s).toIPv4Address());
}
