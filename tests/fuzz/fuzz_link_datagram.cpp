// Feeds arbitrary datagrams to the link's receive path, from the selected master, the
// selected slave or a stranger, and checks the prefix rule, the 20-byte limit, the
// round trip with what goes out, which wait each answer ends, and the log line.
#include "monitor/trafficmonitor.h"
#include "network/devicelinks.h"
#include "network/linkdatagram.h"
#include "platform/faultguard.h"
#include "platform/networkinterfacelist.h"
#include "tests/fuzz/fuzzcheck.h"
#include "tests/support/silentdialogs.h"

#include <QCoreApplication>

#include <array>
#include <cstdint>

namespace {

class NoNetworkInterfaces final : public NetworkInterfaceList
{
public:
    QList<Interface> interfaces() const override { return {}; }
    QHostAddress defaultAddress() const override { return {}; }
};

// The program's receive side, built once: QObjects need the application to exist.
struct ReceivingSide
{
    SilentDialogs dialogs;
    FaultGuard faults{dialogs};
    NoNetworkInterfaces interfaces;
    TrafficMonitor monitor;
    DeviceLinks links{monitor, dialogs, faults, NetworkEndpoints{}, interfaces};
    QList<QByteArray> arrived;
    QList<int> answered;

    ReceivingSide()
    {
        // The addresses count whether or not the link socket binds.
        links.selectUnit(0, {QStringLiteral("10.0.0.2"), QStringLiteral("0050C2B4A001"), 10006});
        links.selectUnit(1, {QStringLiteral("10.0.0.3"), QStringLiteral("0050C2B4A002"), 10006});
        links.setWindowShowing(true);
        QObject::connect(&links, &DeviceLinks::messageArrived,
                         [this](const QByteArray &message) { arrived.append(message); });
        QObject::connect(&links, &DeviceLinks::unitAnswered,
                         [this](int unit) { answered.append(unit); });
    }
};

// The application keeps a reference to its argument count, so it gets one that lives
// as long as it does.
int applicationArgc = 1;
char applicationName[] = "fuzz_link_datagram";
char *applicationArgv[] = {applicationName, nullptr};
// Both live until the process ends: destroyed at exit, they would outlive Qt's own
// statics.
QCoreApplication *application = nullptr;
ReceivingSide *side = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    application = new QCoreApplication(applicationArgc, applicationArgv);
    side = new ReceivingSide;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the sender; the rest is the datagram.
    const std::array<QHostAddress, 3> senders{QHostAddress(QStringLiteral("10.0.0.2")),
                                              QHostAddress(QStringLiteral("10.0.0.3")),
                                              QHostAddress(QStringLiteral("10.0.0.9"))};
    const std::size_t senderIndex = data[0] % senders.size();
    const QByteArrayView datagram(data + 1, qsizetype(size - 1));

    const std::optional<QByteArray> message = linkdatagram::message(datagram);
    const bool prefixed =
        datagram.size() >= 2 && (datagram[0] == 'V' || datagram[0] == 'v') && datagram[1] == '2';
    FUZZ_CHECK(bool(message) == prefixed);
    if (message) {
        FUZZ_CHECK(message->size() ==
                   std::min<qsizetype>(linkdatagram::maxMessageBytes, datagram.size() - 2));
        FUZZ_CHECK(*message == datagram.sliced(2, message->size()));
        const QByteArray sent = linkdatagram::wrap(*message);
        FUZZ_CHECK(sent.startsWith("V2"));
        FUZZ_CHECK(linkdatagram::message(sent) == *message);
    }

    ReceivingSide &receiver = *side;
    receiver.arrived.clear();
    receiver.answered.clear();
    receiver.links.log().clear();
    receiver.links.udp2parse(datagram.toByteArray(), senders[senderIndex], 10006);

    FUZZ_CHECK(receiver.arrived.size() == (message ? 1 : 0));
    if (message)
        FUZZ_CHECK(receiver.arrived.first() == *message);
    // Only a prefixed datagram from a selected unit is that unit's answer.
    if (message && senderIndex < 2)
        FUZZ_CHECK(receiver.answered == QList<int>{int(senderIndex)});
    else
        FUZZ_CHECK(receiver.answered.isEmpty());
    const QStringList lines = receiver.links.log().lines();
    FUZZ_CHECK(lines.size() == 1);
    const QString expectedStart = senderIndex == 0   ? QStringLiteral("UDP_rs422 Rx-M : 2716 ")
                                  : senderIndex == 1 ? QStringLiteral("UDP_rs422 Rx-S : 2716 ")
                                                     : QStringLiteral("UDP_rs422 Rx : 2716 ");
    FUZZ_CHECK(lines.first().startsWith(expectedStart + senders[senderIndex].toString()));
    return 0;
}
