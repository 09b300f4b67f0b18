#pragma once

#include "monitor/trafficmonitor.h"
#include "network/commswatch.h"
#include "network/devicelinks.h"
#include "network/devicetable.h"
#include "network/interfacemenu.h"
#include "network/messagerouter.h"
#include "platform/faultguard.h"
#include "serial/v2serial.h"
#include "settings/configstore.h"
#include "tests/support/fixednetworkinterfacelist.h"
#include "tests/support/fixedserialportlist.h"
#include "tests/support/loopbackendpoints.h"
#include "tests/support/scripteddialogs.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// The program's network side, wired as the workspace wires it, with endpoints on
// loopback: the links, the device table, the interface menu and the window tick.
class LinksFixture : public ::testing::Test
{
protected:
    LinksFixture()
    {
        QObject::connect(&serial, &V2Serial::parseinput, &links, &DeviceLinks::serialMessage);
        QObject::connect(&links, &DeviceLinks::messageArrived, &watch, &CommsWatch::messageArrived);
        QObject::connect(&links, &DeviceLinks::messageArrived,
                         [this](const QByteArray &message) { arrived.append(message); });
        QObject::connect(&links.management(), &ManagementLink::datagramArrived, &table,
                         &DeviceTable::Udpparse);
    }

    // One idle heartbeat of the communications: the window tick and the reply watch.
    void idleTick()
    {
        watch.Timer();
        links.management().replyWatchTick();
    }

    // Every line of the communications log, newest first.
    QStringList logLines() const { return links.log().lines(); }

    QTemporaryDir folder;
    ConfigStore config{folder.path()};
    ScriptedDialogs dialogs;
    FaultGuard faults{dialogs};
    FixedSerialPortList serialPorts;
    FixedNetworkInterfaceList interfaces;
    NetworkEndpoints endpoints = loopbackEndpoints();
    TrafficMonitor monitor;
    V2Serial serial{serialPorts, config, dialogs, faults};
    DeviceLinks links{monitor, dialogs, faults, endpoints, interfaces};
    MessageRouter router{serial, links, monitor};
    const ReplyWaits &waits = router.replyWaits();
    CommsWatch watch{router};
    DeviceTable table{links};
    InterfaceMenu menu{interfaces, links};
    QList<QByteArray> arrived;
};
