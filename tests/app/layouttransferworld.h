#pragma once

#include "tests/app/workspaceworld.h"
#include "tests/support/layoutrows.h"
#include "tools/unitsim/simulatedunit.h"
#include "tools/unitsim/simulatorhost.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

// Tracks numbered from 1 on, as the editor numbers them.
inline const QStringList musicAndEffects{
    u"Music Stem\tMx\tStem 1\tStem 3\t1\tL,R\tStereo\t2\t1\t\t\tO/P#1"_s,
    u"Effects Stem\tFx\tStem 2\tStem 4\t1\tL,R\tStereo\t2\t3\tS.Safe\t\tO/P#1"_s,
    u"Composite\tComp\t\t\t3\tL,C,R\tLCR\t3\t5\tS.Safe\tPM\tO/P#1"_s,
};

// The program's logic on loopback beside simulated units, its heartbeat beaten by hand
// and every reply awaited before the next beat, as the real timer would find it.
class LayoutTransferEndToEnd : public ::testing::Test, protected WorkspaceWorld
{
protected:
    LayoutTransferEndToEnd()
    {
        workspace.open();
        workspace.startHeartbeat();
        // A first run says the settings file is missing; that is not what is tested.
        dialogs.messages.clear();
        heartbeat.beat();
    }

    ~LayoutTransferEndToEnd() override
    {
        int violations = host ? host->violations() : 0;
        for (const auto &unit : units)
            violations += unit->violations();
        EXPECT_EQ(violations, 0);
    }

    SimulatedUnit &addUnit(const QString &address, bool master, FaultConfig faults = {})
    {
        if (!host) {
            host = std::make_unique<SimulatorHost>(workspace.endpoints().managementPort);
            EXPECT_TRUE(host->start());
        }
        UnitConfig config;
        config.bindAddress = QHostAddress(address);
        config.discoveryPort = workspace.endpoints().managementPort;
        config.replyPort = workspace.endpoints().replyPort;
        config.linkPort = linkPort;
        config.master = master;
        config.mac = QByteArray::fromHex(master ? "0050C2B4A001" : "0050C2B4A002");
        config.faults = faults;
        units.push_back(std::make_unique<SimulatedUnit>(config));
        EXPECT_TRUE(units.back()->start());
        host->addUnit(units.back().get());
        return *units.back();
    }

    void discover(int masters, int slaves)
    {
        workspace.deviceTable().discover();
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return workspace.deviceTable().list(0).rowCount() == masters &&
                   workspace.deviceTable().list(1).rowCount() == slaves;
        }));
    }

    // Loads rows and starts watching what goes out.
    void load(const QStringList &rows, bool twoPorts)
    {
        workspace.trafficMonitor().setShowing(true);
        workspace.trafficMonitor().Clearall();
        loadLayoutRows(workspace, rows, twoPorts);
    }

    // Beats until the transfer is idle and its last message answered, waiting for the
    // replies between beats; false when a reply does not come.
    bool runTransfer(int beats = 2000)
    {
        for (int beat = 0; beat < beats; ++beat) {
            heartbeat.beat();
            if (!QTest::qWaitFor([&] { return !workspace.replyWaits().replyAwaited(); }, 2000))
                return false;
            clock.advance(3);
            if (workspace.transfer().state() == LayoutTransfer::State::Idle)
                return true;
        }
        return false;
    }

    // What the traffic monitor showed going out, oldest first.
    QStringList sent()
    {
        TrafficLogModel &lines = workspace.trafficMonitor().lines();
        lines.flush();
        QStringList out;
        for (int row = lines.rowCount() - 1; row >= 0; --row) {
            if (!lines.line(row).startsWith(u"Rx-"_s))
                out.append(lines.line(row).trimmed());
        }
        return out;
    }

    quint16 linkPort = freeUdpPort();
    std::unique_ptr<SimulatorHost> host;
    std::vector<std::unique_ptr<SimulatedUnit>> units;
};

// Sixteen stereo stems, eight on each port, every slot of both units taken.
inline QStringList fullLayout()
{
    QStringList rows;
    for (int stem = 0; stem < 16; ++stem) {
        const bool secondPort = stem >= 8;
        rows.append(
            u"Stem %1\tS%1\tStem %2\tStem %3\t1\tL%1,R%1\tStereo\t2\t%4\t%5\t%6\t%7"_s.arg(stem + 1)
                .arg(stem + 1)
                .arg(16 - stem)
                .arg(1 + 2 * (stem % 8))
                .arg(stem % 3 == 0 ? u"S.Safe"_s : QString())
                .arg(stem % 5 == 0 ? u"PM"_s : QString())
                .arg(secondPort ? u"O/P#2 (I/P)"_s : u"O/P#1"_s));
    }
    return rows;
}
