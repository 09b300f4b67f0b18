// A full layout written to a simulated unit over loopback, paced by the real 50 ms
// heartbeat: how close the write comes to one message per tick.
#include "app/workspace.h"
#include "benchmarks/benchmarks.h"
#include "editor/layoutfiles.h"
#include "platform/elapsedtickclock.h"
#include "platform/networkinterfacelist.h"
#include "platform/serialportlist.h"
#include "platform/timerheartbeat.h"
#include "settings/configstore.h"
#include "tests/support/loopbackendpoints.h"
#include "tests/support/silentdialogs.h"
#include "tools/unitsim/simulatedunit.h"
#include "tools/unitsim/simulatorhost.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class LoopbackOnly final : public NetworkInterfaceList
{
public:
    QList<Interface> interfaces() const override
    {
        return {{u"lo"_s, QHostAddress(QHostAddress::LocalHost), 1}};
    }
    QHostAddress defaultAddress() const override { return QHostAddress(QHostAddress::LocalHost); }
};

class NoSerialPorts final : public SerialPortList
{
public:
    QStringList portNames() const override { return {}; }
};

// Sixteen stems of eight tracks, eight on each output port, every one marked and slotted.
void fillFullLayout(Workspace &workspace)
{
    LayoutFiles::Contents contents;
    contents.twoProtools = true;
    for (int row = 0; row < 16; ++row) {
        const bool port2 = row >= 8;
        QStringList channels;
        for (int channel = 1; channel <= 8; ++channel)
            channels.append(u"C%1"_s.arg(row * 8 + channel));
        contents.rows.append(
            u"Stem %1\tS%1\tStem %2\tStem %2\t1\t%3\tObj\t8\t%4\tS.Safe\tPM\t%5"_s.arg(row)
                .arg(row + 1)
                .arg(channels.join(u','))
                .arg((row % 8) * 8 + 1)
                .arg(port2 ? StemTableModel::port2() : StemTableModel::port1()));
    }
    if (!workspace.layoutFiles().load(contents, QDir::temp().filePath(u"full.zrt"_s)))
        qFatal("transfer: the full layout was not loaded");
}

} // namespace

void measureLayoutTransfer()
{
    QTemporaryDir folder;
    ConfigStore config(folder.path());
    SilentDialogs dialogs;
    ElapsedTickClock clock;
    TimerHeartbeat heartbeat;
    NoSerialPorts serialPorts;
    LoopbackOnly interfaces;
    const NetworkEndpoints endpoints = loopbackEndpoints();
    Workspace workspace(config, Platform{dialogs, clock, heartbeat, serialPorts, interfaces,
                                         endpoints, folder.path()});

    SimulatorHost host(endpoints.managementPort);
    UnitConfig unitConfig;
    unitConfig.discoveryPort = endpoints.managementPort;
    unitConfig.replyPort = endpoints.replyPort;
    unitConfig.linkPort = freeUdpPort();
    SimulatedUnit unit(unitConfig);
    if (!host.start() || !unit.start()) {
        qFatal("layout write: the simulated unit could not start");
    }
    host.addUnit(&unit);

    workspace.open();
    workspace.startHeartbeat();
    QTest::qWait(200);
    workspace.deviceTable().discover();
    if (!QTest::qWaitFor([&] { return workspace.links().fconnected(0); }, 3000)) {
        qFatal("layout write: the simulated unit was not found");
    }
    fillFullLayout(workspace);
    // Let the poll's reply and every idle tick pass, so the write starts on a clean tick.
    QTest::qWait(100);

    const int messagesBefore = unit.messagesReceived();
    QElapsedTimer wall;
    wall.start();
    workspace.kwrite();
    const bool done = QTest::qWaitFor(
        [&] { return !workspace.transfer().running() && !workspace.replyWaits().replyAwaited(); },
        120000);
    const qint64 milliseconds = wall.elapsed();
    const int messages = unit.messagesReceived() - messagesBefore;
    if (!done || messages == 0) {
        qFatal("layout write: did not finish");
    }
    if (unit.violations() != 0)
        qFatal("layout write: the unit counted protocol violations");
    printFigure(u"Layout write, 16 rows on both ports (%1 messages): wall time / (messages x "
                "50 ms)"_s.arg(messages),
                double(milliseconds) / (messages * 50.0), std::nullopt, "", maxAim(1.05));
}
