// Runs a layout write while arbitrary group-D replies rewrite the stem table under it, as
// a unit or any host on the network may send them at any time: every message the write
// sends must be whole and correctly summed, the table must stay within what replies can
// make, and the write must still come to its end.
#include "editor/stemlayout.h"
#include "monitor/trafficmonitor.h"
#include "platform/tickclock.h"
#include "protocol/deviceprotocol.h"
#include "protocol/layoutreadback.h"
#include "protocol/layouttransfer.h"
#include "protocol/messagesender.h"
#include "settings/configstore.h"
#include "tests/fuzz/fuzzcheck.h"
#include "tests/support/silentdialogs.h"

#include <QCoreApplication>

#include <cstdint>
#include <fuzzer/FuzzedDataProvider.h>

namespace {

// A track-name message carries its name whole, so its count nibble may fall short.
constexpr quint8 trackNameCommand = 0x42;
constexpr int layoutRows = 3;
// Far more than a write of sixteen rows on two ports takes.
constexpr int beatsToFinish = 5000;

const QStringList layout{
    QStringLiteral("Music Stem\tMx\tStem 1\tStem 3\t1\tL,R\tStereo\t2\t1\t\t\tO/P#1"),
    QStringLiteral("Effects Stem\tFx\tStem 2\tStem 4\t1\tL,R\tStereo\t2\t3\tS.Safe\t\tO/P#1"),
    QStringLiteral("Composite\tComp\t\t\t3\tL,C,R\tLCR\t3\t5\tS.Safe\tPM\tO/P#2 (I/P)"),
};

class StillClock final : public TickClock
{
public:
    qint64 ticks() const override { return 0; }
};

// Checks every message as it leaves; the unit answers it at once.
class CheckingSender final : public MessageSender
{
public:
    bool v2write(const QByteArray &message) override
    {
        FUZZ_CHECK(message.size() >= 3);
        quint8 sum = 0;
        for (qsizetype at = 0; at + 1 < message.size(); ++at)
            sum = quint8(sum + quint8(message.at(at)));
        FUZZ_CHECK(sum == quint8(message.back()));
        const int count = quint8(message.at(0)) & 0x0F;
        if (quint8(message.at(1)) != trackNameCommand)
            FUZZ_CHECK(message.size() == count + 3);
        awaited = true;
        ++sent;
        return true;
    }
    bool hasRoute() const override { return true; }
    bool replyAwaited() const override { return awaited; }
    void forgetReplies() override { awaited = false; }

    int sent = 0;
    bool awaited = false;
};

int applicationArgc = 1;
char applicationName[] = "fuzz_transfer_readback";
char *applicationArgv[] = {applicationName, nullptr};
// Lives until the process ends: destroyed at exit, it would outlive Qt's own statics.
QCoreApplication *application = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    application = new QCoreApplication(applicationArgc, applicationArgv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    ConfigStore config{QString()};
    StemLayout stems(config);
    for (const QString &row : layout)
        stems.table().Rowadd(row);
    stems.setCbop2(input.ConsumeBool());
    CheckingSender sender;
    TrafficMonitor monitor;
    DeviceProtocol protocol(monitor, sender);
    StillClock clock;
    SilentDialogs dialogs;
    LayoutTransfer transfer(stems, sender, protocol, monitor, clock, dialogs);
    LayoutReadBack readBack(stems.table());

    transfer.kwrite(false);
    FUZZ_CHECK(transfer.running());
    while (input.remaining_bytes() > 0 && transfer.running()) {
        // Some beats, each answered, then a reply that rewrites part of the table.
        const int beats = input.ConsumeIntegralInRange(0, 8);
        for (int beat = 0; beat < beats; ++beat) {
            sender.forgetReplies();
            transfer.Timer();
        }
        const std::string reply = input.ConsumeRandomLengthString(24);
        readBack.parsevk2(QByteArray(reply.data(), qsizetype(reply.size())));
        FUZZ_CHECK(stems.table().rowCount() <= std::max(layoutRows, LayoutReadBack::maxRows));
    }
    for (int beat = 0; beat < beatsToFinish && transfer.running(); ++beat) {
        sender.forgetReplies();
        transfer.Timer();
    }
    FUZZ_CHECK(!transfer.running());
    FUZZ_CHECK(transfer.ecount() == 0);
    return 0;
}
