#pragma once

#include "configstore.h"
#include "fixednetworkinterfacelist.h"
#include "fixedserialportlist.h"
#include "loopbackendpoints.h"
#include "manualheartbeat.h"
#include "manualtickclock.h"
#include "scripteddialogs.h"
#include "workspace.h"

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
