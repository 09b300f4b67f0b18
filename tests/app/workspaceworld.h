#pragma once

#include "app/workspace.h"
#include "settings/configstore.h"
#include "tests/support/fixednetworkinterfacelist.h"
#include "tests/support/fixedserialportlist.h"
#include "tests/support/loopbackendpoints.h"
#include "tests/support/manualheartbeat.h"
#include "tests/support/manualtickclock.h"
#include "tests/support/scripteddialogs.h"

#include <QTemporaryDir>

// The program's logic without its windows, for one test: its own settings folder,
// scripted dialogs, a clock and a heartbeat moved by hand, endpoints on loopback.
struct WorkspaceWorld
{
    QTemporaryDir folder;
    ConfigStore config{folder.path()};
    ScriptedDialogs dialogs;
    ManualTickClock clock;
    ManualHeartbeat heartbeat;
    FixedSerialPortList serialPorts;
    FixedNetworkInterfaceList interfaces;
    Workspace workspace{config, Platform{dialogs, clock, heartbeat, serialPorts, interfaces,
                                         loopbackEndpoints(), folder.path()}};
};
