// Plays arbitrary sequences of discovery replies, clicks on the device lists, discoveries
// and layout transfers against the device table and the links, and checks after every
// step what the communications window shows and where messages would go: the lists
// keep their cap and one row per MAC address, a selected unit has its link socket bound
// on its port, and nothing changes the selection while a transfer runs.
//
// Replies name their own link port, and a selection binds it. So that no port of this
// machine is touched, each fuzzing process moves into a network namespace of its own.
#include "monitor/trafficmonitor.h"
#include "network/devicelinks.h"
#include "network/devicetable.h"
#include "platform/faultguard.h"
#include "platform/networkinterfacelist.h"
#include "tests/fuzz/fuzzcheck.h"
#include "tests/support/silentdialogs.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// CTest counts this exit status as a skipped test.
constexpr int skipStatus = 77;
constexpr quint16 replyPort = 10008;
constexpr int listCap = 12;

bool enterPrivateNetwork()
{
    // Without root a user namespace gives the right to make the network namespace.
    if (unshare(CLONE_NEWNET) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
        return false;
    const int probe = socket(AF_INET, SOCK_DGRAM, 0);
    if (probe < 0)
        return false;
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = ioctl(probe, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags = short(request.ifr_flags | IFF_UP);
    up = up && ioctl(probe, SIOCSIFFLAGS, &request) == 0;
    close(probe);
    return up;
}

class NoNetworkInterfaces final : public NetworkInterfaceList
{
public:
    QList<Interface> interfaces() const override { return {}; }
    QHostAddress defaultAddress() const override { return QHostAddress(QHostAddress::LocalHost); }
};

// The program's management side, built once: QObjects need the application to exist.
struct ManagementSide
{
    SilentDialogs dialogs;
    FaultGuard faults{dialogs};
    NoNetworkInterfaces interfaces;
    TrafficMonitor monitor;
    DeviceLinks links{monitor, dialogs, faults,
                      NetworkEndpoints{QHostAddress(QHostAddress::LocalHost), 10004, replyPort},
                      interfaces};
    // A small cap: a crowd past it stays quick.
    DeviceTable table{links, listCap};

    ManagementSide() { links.management().open(); }
};

int applicationArgc = 1;
char applicationName[] = "fuzz_management";
char *applicationArgv[] = {applicationName, nullptr};
// Both live until the process ends: destroyed at exit, they would outlive Qt's own
// statics.
QCoreApplication *application = nullptr;
ManagementSide *side = nullptr;

// What one role's display shows; a step that must not touch the selection leaves it
// equal.
struct RoleView
{
    QString selection;
    QString address;
    bool connected = false;
    int rows = 0;
    QString linkAddress;

    bool operator==(const RoleView &) const = default;
};

RoleView viewOf(const ManagementSide &world, int unit)
{
    return {world.table.kselected(unit), world.table.msipaddr(unit), world.links.fconnected(unit),
            world.table.list(unit).rowCount(), world.links.linkState().address(unit)};
}

QString sourceAddress(FuzzedDataProvider &input)
{
    return QHostAddress(input.ConsumeIntegral<quint32>()).toString();
}

QByteArray hexPairs(const std::string &bytes, char separator)
{
    QByteArray text;
    for (const char byte : bytes) {
        if (!text.isEmpty())
            text += separator;
        text += QByteArray(1, byte).toHex().toUpper();
    }
    return text;
}

// A reply in the form the units send, its fields taken from the input: most replies
// are well formed, so the lists fill and the selection runs.
QByteArray wellFormedReply(FuzzedDataProvider &input, int serial)
{
    const char role = input.PickValueInArray({'M', 'S', 'm', 's', 'X'});
    const std::string name = input.ConsumeRandomLengthString(12);
    std::string macBytes = input.ConsumeBytesAsString(6);
    macBytes.resize(6, char(serial));
    const QByteArray mac = hexPairs(macBytes, input.ConsumeBool() ? ' ' : ':');
    const QByteArray port = input.ConsumeBool()
                                ? QByteArray::number(input.ConsumeIntegral<quint16>(), 16)
                                : QByteArray::fromStdString(input.ConsumeRandomLengthString(8));
    return "*ZRdev,VK-2,build:2026-11-30," + QByteArray::fromStdString(name) + ",1,mac:" + mac +
           ',' + role + ",1,port:" + port;
}

// A row as it is added: bounded cells, in the list of its role.
void checkRow(const DeviceListModel &list, int unit, int row)
{
    for (int column = 0; column < DeviceListModel::ColumnCount; ++column)
        FUZZ_CHECK(list.cell(row, column).size() <= 64);
    const QString role = list.cell(row, DeviceListModel::Role);
    FUZZ_CHECK((unit == 0) == (role.compare(u"M"_s, Qt::CaseInsensitive) == 0));
}

// The lists as a whole, once an input has filled them: the cap, one row per MAC address.
void checkLists(const ManagementSide &world)
{
    for (int unit = 0; unit < DeviceTable::unitCount; ++unit) {
        const DeviceListModel &list = world.table.list(unit);
        FUZZ_CHECK(list.rowCount() <= listCap);
        QSet<QString> macs;
        for (int row = 0; row < list.rowCount(); ++row)
            macs.insert(list.cell(row, DeviceListModel::MacAddress).toLower());
        FUZZ_CHECK(macs.size() == list.rowCount());
        FUZZ_CHECK(list.highlightedRow() < list.rowCount());
    }
}

void checkSelections(const ManagementSide &world)
{
    const QUdpSocket &link = world.links.linkSocket();
    const bool bound = link.state() == QAbstractSocket::BoundState;
    for (int unit = 0; unit < DeviceTable::unitCount; ++unit) {
        const bool connected = world.links.fconnected(unit);
        const bool shown = world.table.msipaddr(unit) != QLatin1StringView(DeviceTable::noAddress);
        FUZZ_CHECK(shown == (world.table.kselected(unit) != DeviceTable::startText(unit)));
        if (connected) {
            // Messages would go to the shown unit, through a socket on its port.
            FUZZ_CHECK(bound && link.localPort() == world.links.linkState().V2_port);
            FUZZ_CHECK(shown &&
                       world.table.msipaddr(unit) == world.links.linkState().address(unit));
        }
    }
    FUZZ_CHECK(world.links.unitsReachable() ==
               (bound && (world.links.fconnected(0) || world.links.fconnected(1))));
}

// A selected row: what the display shows follows from its cells alone. Nothing else in
// the namespace holds a port, so only the management socket's own port refuses the bind.
void checkSelected(const ManagementSide &world, int unit, int row)
{
    const DeviceListModel &list = world.table.list(unit);
    const int port = DiscoveryReply::linkPort(list.cell(row, DeviceListModel::Port));
    if (port <= 0) {
        FUZZ_CHECK(world.table.kselected(unit) == DeviceTable::startText(unit));
        FUZZ_CHECK(!world.links.fconnected(unit));
        return;
    }
    FUZZ_CHECK(world.table.msipaddr(unit) == list.cell(row, DeviceListModel::IpAddress));
    FUZZ_CHECK(world.table.kselected(unit).endsWith(u", Port: "_s + QString::number(port)));
    FUZZ_CHECK(world.links.fconnected(unit) == (port != replyPort));
    FUZZ_CHECK(world.links.linkState().V2_port == port);
}

void receive(ManagementSide &world, const QByteArray &datagram, const QString &source)
{
    const std::optional<DiscoveryReply> reply = DiscoveryReply::parse(datagram, source);
    const int unit = reply && !reply->isMaster() ? 1 : 0;
    const RoleView before = viewOf(world, unit);
    const bool fresh = reply && !world.table.list(unit).containsMac(reply->macAddress);
    world.table.Udpparse(datagram, source);
    const RoleView after = viewOf(world, unit);
    const bool listed = fresh && before.rows < listCap;
    FUZZ_CHECK(after.rows == before.rows + int(listed));
    if (listed)
        checkRow(world.table.list(unit), unit, after.rows - 1);
    if (listed && before.rows == 0 && !world.links.transferRunning())
        checkSelected(world, unit, 0);
    else
        FUZZ_CHECK(after.selection == before.selection && after.address == before.address);
}

void click(ManagementSide &world, FuzzedDataProvider &input)
{
    const int unit = input.ConsumeIntegralInRange(0, 1);
    const int rows = world.table.list(unit).rowCount();
    if (rows == 0)
        return;
    const int row = input.ConsumeIntegralInRange(0, rows - 1);
    const int column = input.ConsumeIntegralInRange(0, DeviceListModel::ColumnCount - 1);
    const RoleView before = viewOf(world, unit);
    world.table.cellClicked(unit, row, column);
    if (world.links.transferRunning()) {
        FUZZ_CHECK(viewOf(world, unit) == before);
        return;
    }
    FUZZ_CHECK(world.table.list(unit).highlightedRow() == row);
    checkSelected(world, unit, row);
}

void discover(ManagementSide &world)
{
    const RoleView master = viewOf(world, 0);
    const RoleView slave = viewOf(world, 1);
    const bool started = world.table.discover();
    FUZZ_CHECK(started == !world.links.transferRunning());
    if (!started) {
        FUZZ_CHECK(viewOf(world, 0) == master && viewOf(world, 1) == slave);
        return;
    }
    for (int unit = 0; unit < DeviceTable::unitCount; ++unit) {
        FUZZ_CHECK(world.table.list(unit).rowCount() == 0);
        FUZZ_CHECK(!world.links.fconnected(unit));
        FUZZ_CHECK(world.table.kselected(unit) == DeviceTable::startText(unit));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (!enterPrivateNetwork()) {
        std::fprintf(stderr, "fuzz_management: no network namespace of its own can be made "
                             "(needs root or user namespaces); skipped\n");
        std::exit(skipStatus);
    }
    application = new QCoreApplication(applicationArgc, applicationArgv);
    side = new ManagementSide;
    FUZZ_CHECK(side->links.management().socket().state() == QAbstractSocket::BoundState);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ManagementSide &world = *side;
    FuzzedDataProvider input(data, size);
    int serial = 0;
    while (input.remaining_bytes() > 0) {
        switch (input.ConsumeIntegralInRange(0, 5)) {
        case 0: {
            const QString source = sourceAddress(input);
            receive(world, QByteArray::fromStdString(input.ConsumeRandomLengthString(1600)),
                    source);
            break;
        }
        case 1: {
            const QString source = sourceAddress(input);
            receive(world, wellFormedReply(input, ++serial), source);
            break;
        }
        case 2: {
            // A crowd of units of one role, each with its own MAC address.
            const QByteArray role = input.ConsumeBool() ? "M" : "S";
            const QByteArray port = QByteArray::number(input.ConsumeIntegral<quint16>(), 16);
            const int count = input.ConsumeIntegralInRange(0, listCap + 20);
            for (int unit = 0; unit < count; ++unit) {
                const QByteArray mac = QByteArray::number(++serial, 16).rightJustified(12, '0');
                receive(world,
                        "*ZRdev,VK-2,build:2026-11-30,Crowd,1,mac:" + mac + ',' + role +
                            ",1,port:" + port,
                        u"10.0.%1.%2"_s.arg(unit / 250).arg(unit % 250 + 1));
            }
            checkLists(world);
            break;
        }
        case 3:
            click(world, input);
            break;
        case 4:
            discover(world);
            break;
        case 5:
            world.links.setTransferRunning(!world.links.transferRunning());
            break;
        }
        checkSelections(world);
    }
    checkLists(world);
    // Emptied again, so that what the input made is freed with it; the log's queued
    // flushes, which keep it within its cap, run as the event loop would run them.
    world.links.setTransferRunning(false);
    discover(world);
    QCoreApplication::sendPostedEvents();
    return 0;
}
