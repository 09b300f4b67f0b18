/*
 * Tests Workspace, the program's logic without a window. The fixture gives each test its own
 * settings folder and documents folder, scripted dialogs, a clock and a heartbeat moved by hand,
 * fixed serial-port and interface lists, and loopback endpoints. Members are built in the order
 * they are declared, so every piece exists before Workspace takes it. Tests write the settings
 * file by hand and open the workspace, then select silent loopback units so that replies are
 * awaited. They then either move the clock and heartbeat to check timeouts, or parse hand-made
 * datagrams and read a saved pcapng capture back with pcapngreader.
 */
#include "app/workspace.h"
#include "settings/configstore.h"
#include "tests/support/fixednetworkinterfacelist.h"
#include "tests/support/fixedserialportlist.h"
#include "tests/support/loopbackendpoints.h"
#include "tests/support/manualheartbeat.h"
#include "tests/support/manualtickclock.h"
#include "tests/support/pcapngreader.h"
#include "tests/support/scripteddialogs.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The whole logic of the program, without a window.
class WorkspaceTest : public ::testing::Test
{
protected:
    // Writes one line per list entry to vk-2.ini, so callers pass keys and values alternately. An
    // ASSERT here ends only this helper; the calling test carries on.
    void writeSettings(const QStringList &lines)
    {
        QFile file(QDir(folder.path()).filePath(u"vk-2.ini"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (const QString &line : lines)
            file.write(line.toUtf8() + '\n');
    }

    // Selects silent units on loopback, the master and then as many more as given, and
    // sends them the connection test, so that a reply from each is awaited.
    void awaitSilentUnits(int units)
    {
        const quint16 port = freeUdpPort();
        for (int unit = 0; unit < units; ++unit) {
            const DeviceLinks::Unit silent{u"127.0.0.%1"_s.arg(unit + 2), u"0050C2B4A00F"_s, port};
            ASSERT_EQ(workspace.links().selectUnit(unit, silent),
                      DeviceLinks::Selection::Connected);
        }
        dialogs.messages.clear();
        workspace.sendConnectionTest();
        ASSERT_TRUE(dialogs.messages.isEmpty()) << qPrintable(dialogs.messages.join(u'|'));
        ASSERT_EQ(workspace.replyWaits().waitack(), ReplyWaits::armed);
        // waitack2 is armed only when a second unit was selected; with one unit it stays 0.
        ASSERT_EQ(workspace.replyWaits().waitack2(), units > 1 ? ReplyWaits::armed : 0);
    }

    QTemporaryDir folder;
    QTemporaryDir documents;
    ConfigStore config{folder.path()};
    ScriptedDialogs dialogs;
    ManualTickClock clock;
    ManualHeartbeat heartbeat;
    FixedSerialPortList serialPorts;
    FixedNetworkInterfaceList networkInterfaces;
    Workspace workspace{config, Platform{dialogs, clock, heartbeat, serialPorts, networkInterfaces,
                                         loopbackEndpoints(), documents.path()}};
};

TEST_F(WorkspaceTest, OpeningReadsTheSettingsAndOpensTheEditorInOrder)
{
    // The cbstemname0 value holds colon-separated entries, and its lastindex key picks the
    // selected entry. caption(0) has no key here, so it keeps its default "Mono".
    writeSettings({u"fmt2"_s, u"Surround"_s, u"oprefix"_s, u"Obj"_s, u"oqty"_s, u"12"_s,
                   u"cbstemname0"_s, u"Dx,Dialogue:Mx,Music"_s, u"cbstemname0lastindex"_s, u"1"_s});
    EXPECT_FALSE(heartbeat.started());
    workspace.open();

    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(workspace.formats().caption(2), u"Surround"_s);
    EXPECT_EQ(workspace.formats().caption(0), u"Mono"_s);
    EXPECT_EQ(workspace.formats().pfix(), u"Obj"_s);
    EXPECT_EQ(workspace.formats().oqty(), u"12"_s);
    EXPECT_EQ(workspace.stemNames().entries(), (QStringList{u"Dx,Dialogue"_s, u"Mx,Music"_s}));
    EXPECT_EQ(workspace.stemNames().selectedIndex(), 1);
    // Opening does not start the heartbeat; only startHeartbeat does.
    EXPECT_FALSE(heartbeat.started()) << "the heartbeat waits for the main window";
    workspace.startHeartbeat();
    EXPECT_TRUE(heartbeat.started());
}

// Only files ending in .vk-layout-partial are removed. This happens both in the documents folder
// and in the folder of the last layout named by zrt_absolutepath. The hidden ".mix.zrt.AbC123",
// though shaped like a partial save, is kept.
TEST_F(WorkspaceTest, OpeningRemovesWhatLayoutSavesCutShortLeftAndNothingOfTheUsers)
{
    QTemporaryDir elsewhere;
    const QString lastLayout = QDir(elsewhere.path()).filePath(u"mix.zrt"_s);
    writeSettings({u"zrt_absolutepath"_s, lastLayout});
    const QStringList partials{u".mix.zrt.AbC123.vk-layout-partial"_s};
    const QStringList users{u"mix.zrt"_s, u"mix.zrt.backup"_s, u".mix.zrt.AbC123"_s};
    for (const QString &folderPath : {documents.path(), elsewhere.path()}) {
        for (const QString &name : partials + users) {
            QFile file(QDir(folderPath).filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    workspace.open();
    QStringList expected = users;
    expected.sort();
    for (const QString &folderPath : {documents.path(), elsewhere.path()})
        EXPECT_EQ(QDir(folderPath).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
}

TEST_F(WorkspaceTest, AFirstRunSaysTheSettingsFileIsMissing)
{
    workspace.open();
    // With no settings file, opening shows exactly one message.
    EXPECT_EQ(dialogs.messages, QStringList{u"config file missing"_s});
}

TEST_F(WorkspaceTest, TheEditorWorksOnTheSharedLayout)
{
    workspace.open();
    workspace.editor().setStemText(u"Dx,Dialogue"_s);
    // Formatkey(1) picks a format before the stem is added, and selectPort2(true) places the new
    // row on the second port.
    workspace.formats().Formatkey(1);
    workspace.editor().selectPort2(true);
    workspace.editor().kadd();

    ASSERT_EQ(workspace.stemTable().rowCount(), 1);
    EXPECT_EQ(workspace.stemTable().cell(0, StemTableModel::t_port), StemTableModel::port2());
    EXPECT_TRUE(workspace.layout().cbop2()) << "a stem on the second port turns it on";
    // With the second port on, the last line of the layout file is "true".
    EXPECT_EQ(LayoutFiles::layoutLines(workspace.stemTable(), workspace.layout().cbop2()).last(),
              u"true"_s);
}

TEST_F(WorkspaceTest, AReplyMissingForMoreThanASecondIsCountedOnce)
{
    workspace.open();
    workspace.startHeartbeat();
    const ReplyWaits &waits = workspace.replyWaits();
    TrafficMonitor &monitor = workspace.trafficMonitor();
    heartbeat.beat();

    awaitSilentUnits(2);
    // At exactly idleReplyTicks the wait has not run out; a single further tick makes it count.
    clock.advance(LayoutTransfer::idleReplyTicks);
    heartbeat.beat(3);
    EXPECT_EQ(monitor.noAckCount(), 0) << "60 ticks are still within the wait";
    EXPECT_TRUE(waits.replyAwaited());

    clock.advance(1);
    heartbeat.beat();
    EXPECT_EQ(monitor.noAckCount(), 1);
    EXPECT_FALSE(waits.replyAwaited());

    clock.advance(500);
    heartbeat.beat(5);
    // The count stays at 1 however long the clock runs on, because the timeout also clears the
    // wait.
    EXPECT_EQ(monitor.noAckCount(), 1) << "nothing is awaited any more";
}

TEST_F(WorkspaceTest, AnAnsweredReplyIsNotCounted)
{
    workspace.open();
    workspace.startHeartbeat();
    awaitSilentUnits(1);
    clock.advance(30);
    heartbeat.beat();
    // The master's acknowledgement of the test.
    workspace.links().udp2parse("V2" + QByteArray::fromHex("D14A011C") + QByteArray(16, '\0'),
                                QHostAddress(u"127.0.0.2"_s),
                                quint16(workspace.links().linkState().V2_port));
    EXPECT_FALSE(workspace.replyWaits().replyAwaited());
    clock.advance(100);
    heartbeat.beat();
    EXPECT_EQ(workspace.trafficMonitor().noAckCount(), 0);
}

TEST_F(WorkspaceTest, AnErrorInABeatEndsOnlyThatBeat)
{
    workspace.open();
    workspace.startHeartbeat();
    // An out-of-range error raised while the heartbeat runs is reported like any other.
    QObject::connect(&workspace.trafficMonitor(), &TrafficMonitor::noAckCountChanged,
                     [] { throw std::out_of_range("beat"); });
    awaitSilentUnits(1);
    // 61 ticks is one past the wait, so the next beat times the reply out and the slot throws.
    clock.advance(61);
    EXPECT_NO_THROW(heartbeat.beat());
    // The beat catches the error itself and reports it exactly once.
    EXPECT_EQ(dialogs.messages.count(u"An OutOfBounds Exception error has occurred!"_s), 1);
}

TEST_F(WorkspaceTest, SaveCaptureWritesEachDatagramOfTheMonitorWithItsAddresses)
{
    workspace.open();
    // The monitor must be showing for datagrams to be recorded.
    workspace.trafficMonitor().setShowing(true);
    awaitSilentUnits(2);
    const auto port = quint16(workspace.links().linkState().V2_port);
    // The master's acknowledgement, parsed as if received, becomes the third recorded datagram.
    workspace.links().udp2parse("V2" + QByteArray::fromHex("D14A011C"),
                                QHostAddress(u"127.0.0.2"_s), port);

    const QString chosen = QDir(documents.path()).filePath(u"session"_s);
    // The chosen name has no suffix, and the file is expected at that name plus ".pcapng".
    dialogs.fileAnswers = {chosen};
    ASSERT_TRUE(workspace.saveTrafficCapture());
    EXPECT_TRUE(dialogs.messages.isEmpty()) << qPrintable(dialogs.messages.join(u'|'));
    ASSERT_EQ(dialogs.saveRequests.size(), 1);
    EXPECT_EQ(dialogs.saveRequests.first().filter, u"Captures (*.pcapng)"_s);
    EXPECT_EQ(dialogs.saveRequests.first().suggestedName, u"device-messages.pcapng"_s);
    EXPECT_EQ(dialogs.saveRequests.first().initialFolder, documents.path());
    QFile file(chosen + u".pcapng"_s);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "a name without a suffix gets .pcapng";
    const QByteArray bytes = file.readAll();

    // The test went to the slave and then the master; the master answered. Loopback
    // units are reached from 127.0.0.1.
    const quint32 computer = QHostAddress(u"127.0.0.1"_s).toIPv4Address();
    const struct
    {
        quint32 source;
        quint32 destination;
        quint32 flags;
        QByteArray payload;
    } expected[] = {
        {computer, QHostAddress(u"127.0.0.3"_s).toIPv4Address(), 2,
         "V2" + QByteArray::fromHex("C04A0A")},
        {computer, QHostAddress(u"127.0.0.2"_s).toIPv4Address(), 2,
         "V2" + QByteArray::fromHex("C04A0A")},
        {QHostAddress(u"127.0.0.2"_s).toIPv4Address(), computer, 1,
         "V2" + QByteArray::fromHex("D14A011C")},
    };
    const QList<pcapngreader::Packet> packets = pcapngreader::packets(bytes);
    ASSERT_EQ(packets.size(), qsizetype(std::size(expected)));
    for (std::size_t index = 0; index < std::size(expected); ++index) {
        SCOPED_TRACE(index);
        // Each packet begins with a 20-byte IPv4 header and an 8-byte UDP header. So the addresses
        // sit at offsets 12 and 16, the ports at 20 and 22, and the payload starts at 28.
        const QByteArray &data = packets.at(qsizetype(index)).data;
        EXPECT_EQ(pcapngreader::bigEndian32(data, 12), expected[index].source);
        EXPECT_EQ(pcapngreader::bigEndian32(data, 16), expected[index].destination);
        EXPECT_EQ(pcapngreader::bigEndian16(data, 20), port);
        EXPECT_EQ(pcapngreader::bigEndian16(data, 22), port);
        EXPECT_EQ(packets.at(qsizetype(index)).flags, std::optional(expected[index].flags));
        EXPECT_EQ(data.sliced(28), expected[index].payload);
    }
}

TEST_F(WorkspaceTest, ACaptureThatCannotBeSavedSaysWhyAndACancelWritesNothing)
{
    // No file answer is scripted, so the dialog returns an empty name. The save returns false,
    // shows no message and writes nothing.
    workspace.trafficMonitor().setShowing(true);
    EXPECT_FALSE(workspace.saveTrafficCapture());
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(QDir(documents.path()).isEmpty());

    // A folder of the chosen name: no system lets a file replace it.
    ASSERT_TRUE(QDir(documents.path()).mkdir(u"taken.pcapng"_s));
    dialogs.fileAnswers = {QDir(documents.path()).filePath(u"taken.pcapng"_s)};
    EXPECT_FALSE(workspace.saveTrafficCapture());
    ASSERT_EQ(dialogs.messages.size(), 1);
    // The message starts with the bare file name, without its folder, followed by the reason.
    EXPECT_TRUE(
        dialogs.messages.first().startsWith(u"The capture could not be saved to taken.pcapng: "_s))
        << qPrintable(dialogs.messages.first());
}

} // namespace
