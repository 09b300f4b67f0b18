// A full layout written to a simulated unit over loopback, paced by the real 50 ms
// heartbeat: how close the write comes to one message per tick; and a pair written and
// verified, beside a write and one unit's read.
#include "app/layoutverifier.h"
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

#include <memory>
#include <vector>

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

// No serial port is offered, so the units can be reached only over the network links.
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
    // Rows 0 to 7 go to port 1 and rows 8 to 15 to port 2, with twoProtools set. (row % 8) * 8 + 1
    // restarts for each port: row 8 gives 1 and row 15 gives 57.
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
    // Every figure needs the full layout, so a failed load ends the benchmark rather than timing
    // an empty write.
    if (!workspace.layoutFiles().load(contents, QDir::temp().filePath(u"full.zrt"_s)))
        qFatal("transfer: the full layout was not loaded");
}

// The program's logic beside simulated units on loopback, with the real clock and
// heartbeat: a master, and a slave when asked for.
class TransferWorld
{
public:
    // Members are built in declaration order, so folder, config and the platform pieces exist
    // before workspace uses them. host and units are built after it, from endpoints, which is
    // declared earlier.
    explicit TransferWorld(bool withSlave)
        : workspace(config, Platform{dialogs, clock, heartbeat, serialPorts, interfaces, endpoints,
                                     folder.path()})
    {
        if (!host.start())
            qFatal("layout write: the simulated units' host could not start");
        // The master and the slave are given the same link port.
        const quint16 linkPort = freeUdpPort();
        addUnit(true, linkPort);
        if (withSlave)
            addUnit(false, linkPort);
        workspace.open();
        workspace.startHeartbeat();
        // A few 50 ms ticks pass after the heartbeat starts, before discovery is asked for.
        QTest::qWait(200);
        workspace.deviceTable().discover();
        // Discovery must connect link 0, and link 1 when a slave was added, within 3 seconds, or
        // the run aborts.
        if (!QTest::qWaitFor(
                [&] {
                    return workspace.links().fconnected(0) &&
                           (!withSlave || workspace.links().fconnected(1));
                },
                3000))
            qFatal("layout write: the simulated units were not found");
        fillFullLayout(workspace);
        // Let the poll's reply and every idle tick pass, so a run starts on a clean tick.
        QTest::qWait(100);
    }

    // Waits until every transfer and verify has ended and no reply is awaited.
    void awaitQuiet()
    {
        // A full write with its verify may take minutes at one message a tick, hence the
        // 180-second limit.
        const bool done = QTest::qWaitFor(
            [&] {
                return !workspace.transfer().running() && !workspace.verifier().running() &&
                       !workspace.replyWaits().replyAwaited();
            },
            180000);
        if (!done)
            qFatal("layout write: did not finish");
    }

    // The master was added first, so units.front() is always the master.
    int messagesToMaster() const { return units.front()->messagesReceived(); }

    // The destructor body runs before any member is destroyed, so every unit can still be asked
    // for its violation count.
    ~TransferWorld()
    {
        for (const auto &unit : units) {
            if (unit->violations() != 0)
                qFatal("layout write: a unit counted protocol violations");
        }
    }

    Q_DISABLE_COPY_MOVE(TransferWorld)

    QTemporaryDir folder;
    ConfigStore config{folder.path()};
    SilentDialogs dialogs;
    ElapsedTickClock clock;
    TimerHeartbeat heartbeat;
    NoSerialPorts serialPorts;
    LoopbackOnly interfaces;
    NetworkEndpoints endpoints = loopbackEndpoints();
    Workspace workspace;

private:
    void addUnit(bool master, quint16 linkPort)
    {
        UnitConfig unitConfig;
        // Each unit binds its own loopback address, so the program tells the master and the slave
        // apart by address.
        unitConfig.bindAddress = QHostAddress(master ? u"127.0.0.2"_s : u"127.0.0.3"_s);
        unitConfig.discoveryPort = endpoints.managementPort;
        unitConfig.replyPort = endpoints.replyPort;
        unitConfig.linkPort = linkPort;
        unitConfig.master = master;
        unitConfig.mac = QByteArray::fromHex(master ? "0050C2B4A001" : "0050C2B4A002");
        units.push_back(std::make_unique<SimulatedUnit>(unitConfig));
        if (!units.back()->start())
            qFatal("layout write: a simulated unit could not start");
        host.addUnit(units.back().get());
    }

    SimulatorHost host{endpoints.managementPort};
    std::vector<std::unique_ptr<SimulatedUnit>> units;
};

} // namespace

void measureLayoutTransfer()
{
    double oneUnitRead = 0;
    {
        TransferWorld world(false);
        const int messagesBefore = world.messagesToMaster();
        QElapsedTimer wall;
        wall.start();
        world.workspace.kwrite();
        world.awaitQuiet();
        const qint64 milliseconds = wall.elapsed();
        // Only messages that reached the master are counted; the difference excludes discovery and
        // earlier traffic.
        const int messages = world.messagesToMaster() - messagesBefore;
        if (messages == 0)
            qFatal("layout write: no message reached the unit");
        // With one message a tick the ratio is 1.0. For example, 400 messages in 21,000 ms give
        // 21000 / (400 x 50) = 1.05, which is the aim's limit.
        printFigure(u"Layout write, 16 rows on both ports (%1 messages): wall time / "
                    "(messages x 50 ms)"_s.arg(messages),
                    double(milliseconds) / (messages * 50.0), std::nullopt, "", maxAim(1.05));

        // As after the layout is loaded, the write's last replies and ticks pass before the lone
        // verify is timed. That verify's length in seconds is the baseline for a single unit's
        // read.
        QTest::qWait(100);
        wall.restart();
        world.workspace.kverify();
        world.awaitQuiet();
        oneUnitRead = double(wall.elapsed()) / 1000.0;
    }

    // A pair, written and verified after the write: both units are read at once.
    TransferWorld pair(true);
    // The setting goes into the pair's own config store, so kwrite is followed by a verify without
    // a further call.
    pair.workspace.verifier().setAfterWrite(true);
    QElapsedTimer wall;
    wall.start();
    qint64 writeEnded = 0;
    // The verifier starts running when the write ends. The first such moment is kept, and the zero
    // test stops later changes from overwriting it.
    QObject::connect(&pair.workspace.verifier(), &LayoutVerifier::runningChanged,
                     [&](bool running) {
                         if (running && writeEnded == 0)
                             writeEnded = wall.elapsed();
                     });
    pair.workspace.kwrite();
    pair.awaitQuiet();
    const double total = double(wall.elapsed()) / 1000.0;
    if (writeEnded == 0)
        qFatal("layout write: the verify after the write did not start");
    const double write = double(writeEnded) / 1000.0;
    // If both units are read at once, the total comes near write + one read. For example, a 20 s
    // write and an 8 s read aim at about 28 s, not the 36 s of one unit after the other.
    printFigure(u"Pair written and verified: wall time beside write + one unit's read"_s, total,
                write + oneUnitRead, "s", ratioAim(1.10));
    printFigure(u"Pair written and verified: one unit after the other would take write + "
                "two reads"_s,
                write + 2 * oneUnitRead, std::nullopt, "s", u"info"_s);
}
