#pragma once

#include "platform/networkendpoints.h"

#include <QLocale>
#include <QString>

class DialogProvider;
class Heartbeat;
class NetworkInterfaceList;
class SerialPortList;
class TickClock;

// What the program's logic asks of the platform it runs on. The program passes the
// real facilities, a test its own.
struct Platform
{
    DialogProvider &dialogs;
    TickClock &clock;
    Heartbeat &heartbeat;
    SerialPortList &serialPorts;
    NetworkInterfaceList &networkInterfaces;
    NetworkEndpoints endpoints;
    // Where the layout file dialogs start.
    QString documentsFolder;
    // The user's language and country: the exported sheet's separator, the printed page.
    QLocale locale = QLocale();
};
