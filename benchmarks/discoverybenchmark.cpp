// Discovery with many units answering: the time from the first reply until both device
// lists show every unit they can hold, each reply handled as it arrives and the lists
// drawn after it.
#include "benchmarks/benchmarks.h"
#include "monitor/trafficmonitor.h"
#include "network/devicelinks.h"
#include "network/devicetable.h"
#include "platform/faultguard.h"
#include "tests/support/fixednetworkinterfacelist.h"
#include "tests/support/loopbackendpoints.h"
#include "tests/support/silentdialogs.h"
#include "widgets/zrlistbox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <array>

using namespace Qt::StringLiterals;

namespace {

// Returns the milliseconds from the first reply until one final event pass after the last, and
// aborts with qFatal if either list then lacks rows; everything, the lists included, is built
// fresh for each call.
double discoverUnits(int units)
{
    SilentDialogs dialogs;
    FaultGuard faults(dialogs);
    FixedNetworkInterfaceList interfaces;
    TrafficMonitor monitor;
    DeviceLinks links(monitor, dialogs, faults, loopbackEndpoints(), interfaces);
    DeviceTable table(links);
    std::array<ZrListBox, DeviceTable::unitCount> views;
    for (int unit = 0; unit < DeviceTable::unitCount; ++unit) {
        views[std::size_t(unit)].setModel(&table.list(unit));
        views[std::size_t(unit)].resize(540, 160);
        views[std::size_t(unit)].show();
        // Waiting for each list to be exposed keeps the first paint of the windows out of the
        // timed span.
        if (!QTest::qWaitForWindowExposed(&views[std::size_t(unit)]))
            qFatal("discovery: a list was not exposed");
    }
    links.management().open();

    // Half masters, half slaves, each its own MAC address and host.
    const QByteArray port = QByteArray::number(freeUdpPort(), 16);
    QList<std::pair<QByteArray, QString>> replies;
    for (int unit = 0; unit < units; ++unit) {
        // The unit number plus one in hex, padded to 12 digits, so every MAC differs: unit 26
        // gives 00000000001b.
        const QByteArray mac = QByteArray::number(unit + 1, 16).rightJustified(12, '0');
        replies.append({"*ZRdev,VK-2,build:2026-11-30,Unit " + QByteArray::number(unit) +
                            ",1,mac:" + mac + (unit % 2 == 0 ? ",M" : ",S") + ",1,port:" + port,
                        u"10.0.%1.%2"_s.arg(unit / 250).arg(unit % 250 + 1)});
    }
    // The expected rows: 10 units give 5 masters and 5 slaves, and each count is capped at
    // DeviceTable::maxUnits.
    const int masters = std::min((units + 1) / 2, DeviceTable::maxUnits);
    const int slaves = std::min(units / 2, DeviceTable::maxUnits);

    QElapsedTimer timer;
    timer.start();
    for (const auto &[datagram, source] : std::as_const(replies)) {
        table.Udpparse(datagram, source);
        // Each reply's events are processed before the next reply comes, so the lists redraw
        // inside the timed loop.
        QApplication::processEvents();
    }
    QApplication::processEvents();
    const double milliseconds = double(timer.nsecsElapsed()) / 1e6;
    if (table.list(0).rowCount() != masters || table.list(1).rowCount() != slaves)
        qFatal("discovery: the lists do not show every unit");
    return milliseconds;
}

} // namespace

void measureDiscovery()
{
    for (const int units : {10, 100, 1'000}) {
        printFigure(u"Discovery: %1 units answering, until the lists show them"_s.arg(units),
                    discoverUnits(units), std::nullopt, "ms", u"info"_s);
    }
}
