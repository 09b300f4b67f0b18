// vk-netns-discovery: the program's logic with its real network endpoints, run by the
// namespace tests inside a network namespace of their own. Opens the communications,
// optionally chooses the interface with the given address, discovers, sends the
// connection test and prints what it found, one fact per line:
//   master ADDRESS NAME / slave ADDRESS NAME   a row of the device table
//   selected master|slave yes|no               whether that unit is connected
//   test answered|unanswered                   whether every selected unit replied
//   connect LINE                               the report of the management socket
//   log LINE                                   the communications log, oldest first
#include "app/workspace.h"
#include "platform/systemnetworkinterfacelist.h"
#include "settings/configstore.h"
#include "tests/support/fixedserialportlist.h"
#include "tests/support/manualheartbeat.h"
#include "tests/support/manualtickclock.h"
#include "tests/support/scripteddialogs.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

void print(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    QString interfaceAddress;
    if (arguments.size() == 3 && arguments.at(1) == u"--interface"_s) {
        interfaceAddress = arguments.at(2);
    } else if (arguments.size() != 1) {
        std::fprintf(stderr, "usage: vk-netns-discovery [--interface ADDRESS]\n");
        return 2;
    }

    QTemporaryDir settings;
    ConfigStore config(settings.path());
    ScriptedDialogs dialogs;
    ManualTickClock clock;
    ManualHeartbeat heartbeat;
    FixedSerialPortList serialPorts;
    SystemNetworkInterfaceList interfaces;
    Workspace workspace(config, Platform{dialogs, clock, heartbeat, serialPorts, interfaces,
                                         NetworkEndpoints{}, settings.path()});
    workspace.openCommunications();

    if (!interfaceAddress.isEmpty()) {
        const QList<NetworkInterfaceList::Interface> listed = interfaces.interfaces();
        int row = -1;
        for (qsizetype index = 0; index < listed.size(); ++index) {
            if (listed.at(index).address.toString() == interfaceAddress)
                row = int(index) + 1;
        }
        if (row < 0) {
            std::fprintf(stderr, "no interface has the address %s\n", qPrintable(interfaceAddress));
            return 2;
        }
        workspace.interfaceMenu().choose(row);
    }

    print(u"connect "_s + workspace.links().log().lines().value(0));

    DeviceTable &table = workspace.deviceTable();
    table.discover();
    // Discovery has no end; two seconds is long for a namespace.
    QTest::qWait(2000);
    const std::array<QString, 2> roles{u"master"_s, u"slave"_s};
    for (int unit = 0; unit < 2; ++unit) {
        const DeviceListModel &list = table.list(unit);
        for (int row = 0; row < list.rowCount(); ++row)
            print(roles.at(std::size_t(unit)) + u' ' + list.cell(row, DeviceListModel::IpAddress) +
                  u' ' + list.cell(row, DeviceListModel::UnitName));
        print(u"selected "_s + roles.at(std::size_t(unit)) +
              (workspace.links().fconnected(unit) ? u" yes"_s : u" no"_s));
    }

    workspace.sendConnectionTest();
    const bool answered = workspace.replyWaits().replyAwaited() &&
                          QTest::qWaitFor([&] { return !workspace.replyWaits().replyAwaited(); });
    print(answered ? u"test answered"_s : u"test unanswered"_s);
    const QStringList lines = workspace.links().log().lines();
    const QStringList oldestFirst(lines.crbegin(), lines.crend());
    for (const QString &line : oldestFirst)
        print(u"log "_s + line);
    return 0;
}
