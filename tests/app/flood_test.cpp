/*
 * Floods the program with UDP traffic from a second thread while the communications and traffic
 * monitor windows are open, against a simulated unit on loopback. The test first waits until the
 * unit is discovered and linked, then records resident memory and the heartbeat count. The sender
 * fires 10,000 distinct discovery replies at the reply port and then 100,000 maximum-size
 * datagrams at the link port. Afterwards the test checks pace and memory (except under
 * AddressSanitizer), that the device list is full, that the link survived, and that a one-row
 * layout still writes to the unit without errors.
 */
#include "app/application.h"
#include "monitor/v2view.h"
#include "network/communicationswindow.h"
#include "platform/elapsedtickclock.h"
#include "platform/timerheartbeat.h"
#include "settings/configstore.h"
#include "tests/support/fixednetworkinterfacelist.h"
#include "tests/support/fixedserialportlist.h"
#include "tests/support/layoutrows.h"
#include "tests/support/loopbackendpoints.h"
#include "tests/support/scripteddialogs.h"
#include "tools/unitsim/simulatedunit.h"
#include "tools/unitsim/simulatorhost.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

// GCC says so by a macro, clang by a feature test.
#if defined(__SANITIZE_ADDRESS__)
#define VK_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VK_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

constexpr int floodDatagrams = 100000;
// 65507 is the largest UDP payload over IPv4: 65535 minus the 20-byte IP header and the 8-byte UDP
// header.
constexpr int largestDatagram = 65507;
constexpr int discoveryReplies = 10000;

// The program's resident memory now, in bytes.
qint64 residentBytes()
{
    // On Linux, the second field of /proc/self/statm is the resident size in pages, so it is
    // multiplied by the page size. The function returns -1 if the file cannot be opened.
    QFile statm(u"/proc/self/statm"_s);
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * ::sysconf(_SC_PAGESIZE);
}

// The real heartbeat, counted.
class CountingHeartbeat final : public Heartbeat
{
public:
    // Counts every tick before passing it on, so the test can compare the number of beats against
    // the elapsed time.
    void start(std::function<void()> tick) override
    {
        m_timer.start([this, tick = std::move(tick)] {
            ++beats;
            tick();
        });
    }
    void stop() override { m_timer.stop(); }

    int beats = 0;

private:
    TimerHeartbeat m_timer;
};

// Sends from another thread, as hosts on the network do, with plain sockets: datagrams
// to a port of this host on loopback.
class FloodSender
{
public:
    FloodSender() : m_socket(::socket(AF_INET, SOCK_DGRAM, 0)) {}
    // Joins the thread before closing the socket, so no send can run on a closed descriptor.
    ~FloodSender()
    {
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_socket);
    }
    FloodSender(const FloodSender &) = delete;
    FloodSender &operator=(const FloodSender &) = delete;

    void start(quint16 linkPort, quint16 managementPort)
    {
        m_thread = std::thread([this, linkPort, managementPort] {
            const QByteArray big = "V2" + QByteArray(largestDatagram - 2, '\x11');
            for (int reply = 0; reply < discoveryReplies; ++reply) {
                // Formats each reply's number as 12 hex digits with leading zeros (reply 255
                // becomes 0000000000ff), so no two replies carry the same text.
                const QByteArray text = QStringLiteral("*ZRdev,VK-2,b:1,Flood,1,m:%1,M,1,p:2716")
                                            .arg(reply, 12, 16, QChar(u'0'))
                                            .toLatin1();
                send(text, managementPort);
            }
            for (int datagram = 0; datagram < floodDatagrams; ++datagram)
                send(big, linkPort);
            done = true;
        });
    }

    // Atomic because the sender thread sets it while the test thread polls it.
    std::atomic<bool> done = false;

private:
    void send(const QByteArray &data, quint16 port) const
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A full receive buffer drops datagrams, as a busy computer does.
        ::sendto(m_socket, data.constData(), std::size_t(data.size()), 0,
                 reinterpret_cast<const sockaddr *>(&to), sizeof to);
    }

    int m_socket;
    std::thread m_thread;
};

// Hosts on the LAN flood both sockets while both windows show every line: the program
// stays small, keeps its pace and still writes a layout afterwards.
TEST(Flood, TheProgramStaysSmallKeepsItsPaceAndStillWritesALayout)
{
    QTemporaryDir folder;
    ConfigStore config(folder.path());
    ScriptedDialogs dialogs;
    ElapsedTickClock clock;
    CountingHeartbeat heartbeat;
    FixedSerialPortList serialPorts;
    FixedNetworkInterfaceList interfaces;
    const NetworkEndpoints endpoints = loopbackEndpoints();
    Application application(config, Platform{dialogs, clock, heartbeat, serialPorts, interfaces,
                                             endpoints, folder.path()});
    application.start();
    application.showCommunications();
    application.showTrafficMonitor();
    Workspace &workspace = application.workspace();

    const quint16 linkPort = freeUdpPort();
    SimulatorHost host(endpoints.managementPort);
    ASSERT_TRUE(host.start());
    UnitConfig unitConfig;
    unitConfig.bindAddress = QHostAddress(u"127.0.0.2"_s);
    unitConfig.discoveryPort = endpoints.managementPort;
    unitConfig.replyPort = endpoints.replyPort;
    unitConfig.linkPort = linkPort;
    SimulatedUnit unit(unitConfig);
    ASSERT_TRUE(unit.start());
    host.addUnit(&unit);
    workspace.deviceTable().discover();
    // Waits for the link before taking any measurement, so the connection phase is not counted as
    // flood load.
    ASSERT_TRUE(QTest::qWaitFor([&] { return workspace.links().fconnected(0); }));

    const qint64 memoryBefore = residentBytes();
    FloodSender flood;
    QElapsedTimer elapsed;
    elapsed.start();
    const int beatsBefore = heartbeat.beats;
    flood.start(linkPort, endpoints.replyPort);
    // Allows the sender up to 600,000 ms, which is ten minutes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return flood.done.load(); }, 600000));
    // The datagrams still queued are read too.
    QTest::qWait(500);
    // Expects one beat per 50 ms. For example, 20,000 ms should give 400 beats, of which at least
    // 360 must arrive.
    const double expectedBeats = double(elapsed.elapsed()) / 50.0;
    const int beats = heartbeat.beats - beatsBefore;
    std::cout << "flood: " << elapsed.elapsed() << " ms, " << beats << " beats of " << expectedBeats
              << ", memory +" << (residentBytes() - memoryBefore) / 1000000 << " MB" << std::endl;
#if !defined(VK_ADDRESS_SANITIZER)
    // Under AddressSanitizer every access costs several and freed memory waits in
    // quarantine: only the plain build can tell the pace and the size.
    EXPECT_GE(beats, 0.9 * expectedBeats) << "the heartbeat kept its pace";
    EXPECT_LT(residentBytes() - memoryBefore, 100'000'000);
#endif
    // The 10,000 distinct replies are more than the list holds, so it must be capped at maxUnits.
    EXPECT_EQ(workspace.deviceTable().list(0).rowCount(), DeviceTable::maxUnits);
    EXPECT_TRUE(workspace.links().fconnected(0)) << "the flood selected nothing";

    // After the flood, one stereo row is loaded and written. The transfer must start at once,
    // finish within 60 s with no errors and no violations, and the unit must store the name Dx
    // padded with spaces to eight bytes.
    loadLayoutRows(workspace, {u"Dialogue\tDx\tStem 1\t\t1\tL,R\tStereo\t2\t1\t\t\tO/P#1"_s});
    workspace.kwrite();
    ASSERT_TRUE(workspace.transfer().running());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !workspace.transfer().running(); }, 60000));
    EXPECT_EQ(workspace.transfer().ecount(), 0)
        << unit.messagesReceived() << " state " << workspace.links().linkSocket().state()
        << " pending " << workspace.links().linkSocket().hasPendingDatagrams();
    EXPECT_TRUE(dialogs.cautionRequests.isEmpty());
    EXPECT_EQ(unit.layout().stemName(0), QByteArray("Dx      "));
    EXPECT_EQ(unit.violations() + host.violations(), 0);
}

} // namespace
