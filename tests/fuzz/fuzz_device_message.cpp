// Feeds arbitrary byte strings to the parser of unit messages and checks what it logs,
// announces and stores against the message frame and the protocol's rules.
#include "monitor/trafficmonitor.h"
#include "protocol/deviceprotocol.h"
#include "protocol/messagesender.h"
#include "protocol/v2sr.h"
#include "tests/fuzz/fuzzcheck.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QCoreApplication>
#include <QList>

#include <array>
#include <cstdint>
#include <string>

namespace {

// The longest frame is 18 bytes; a little more lets messages run past their count.
constexpr std::size_t longestMessage = 24;

// Stands in for the link: every message handed to v2write is kept in order in sent, a route always
// exists and no reply is ever awaited, so nothing stops DeviceProtocol from writing. The checks at
// the end of each input read sent.
class RecordingSender final : public MessageSender
{
public:
    bool v2write(const QByteArray &message) override
    {
        sent.append(message);
        return true;
    }
    bool hasRoute() const override { return true; }
    bool replyAwaited() const override { return false; }
    void forgetReplies() override {}
    QList<QByteArray> sent;
};

// A snapshot of what DeviceProtocol's signals delivered. Each message's checks copy it before
// parsev2 and compare against the copy, so each counter and list may grow by at most one per
// message.
struct Announcements
{
    int heard = 0;
    int acknowledged = 0;
    QList<QByteArray> names;
    QList<QByteArray> layouts;
    QList<QString> revisions;
};

// Writes each byte as two uppercase hex digits followed by a space, so bytes 0x0A 0xFF give "0A FF
// ". The expected log lines and revision captions are built with it, so the trailing space is part
// of the compared text.
std::string hexGroups(QByteArrayView bytes)
{
    std::string text;
    for (const char byte : bytes) {
        char group[4];
        std::snprintf(group, sizeof group, "%02X ", unsigned(quint8(byte)));
        text += group;
    }
    return text;
}

struct ConfigurationWrite
{
    quint8 block;
    quint8 address;
    quint8 value;
};

// Takes three bytes from the input for block, address and value; an input too short to supply them
// yields zeros. It checks the six-byte frame that carries them: command byte, then block, address
// and value at 2 to 4, then the checksum of the first five bytes.
ConfigurationWrite checkConfigurationWrite(FuzzedDataProvider &provider)
{
    const auto block = provider.ConsumeIntegral<quint8>();
    const auto address = provider.ConsumeIntegral<quint8>();
    const auto value = provider.ConsumeIntegral<quint8>();
    const QByteArray message = DeviceProtocol::configurationWrite(block, address, value);
    FUZZ_CHECK(message.size() == 6);
    FUZZ_CHECK(quint8(message.at(5)) == v2sr::checksumOf(QByteArrayView(message).first(5)));
    // The count nibble says how many data bytes sit between command and checksum.
    FUZZ_CHECK((quint8(message.at(0)) & 0x0F) + 3 == message.size());
    FUZZ_CHECK(quint8(message.at(2)) == block);
    FUZZ_CHECK(quint8(message.at(3)) == address);
    FUZZ_CHECK(quint8(message.at(4)) == value);
    return {block, address, value};
}

// The parser and what it talks to, built once a process and emptied between inputs: the
// checks compare each message's effect with the state before it, whatever that state is.
struct Parser
{
    TrafficMonitor monitor;
    RecordingSender sender;
    DeviceProtocol protocol{monitor, sender};
    Announcements seen;

    // Showing is switched on so that parsed messages are logged at all. The lambdas capture this,
    // which holds because the Parser is created once on the heap and never moves.
    Parser()
    {
        monitor.setShowing(true);
        QObject::connect(&protocol, &DeviceProtocol::unitHeard, [this] { ++seen.heard; });
        QObject::connect(&protocol, &DeviceProtocol::acknowledged, [this] { ++seen.acknowledged; });
        QObject::connect(&protocol, &DeviceProtocol::nameReplied,
                         [this](const QByteArray &message) { seen.names.append(message); });
        QObject::connect(&protocol, &DeviceProtocol::layoutReplied,
                         [this](const QByteArray &message) { seen.layouts.append(message); });
        QObject::connect(&protocol, &DeviceProtocol::coreRevisionReported,
                         [this](const QString &caption) { seen.revisions.append(caption); });
    }

    // Only the recordings are reset. The protocol's configuration images and LED data carry over
    // from earlier inputs, which is why every check compares against the state just before its
    // message.
    void empty()
    {
        // The log's queued flushes, one a message, would otherwise pile up unrun.
        QCoreApplication::sendPostedEvents();
        monitor.lines().clear();
        sender.sent.clear();
        seen = {};
    }
};

// QCoreApplication takes its argument count by reference, so it must outlive the application.
int applicationArgc = 1;
char applicationName[] = "fuzz_device_message";
char *applicationArgv[] = {applicationName, nullptr};
// Both live until the process ends: destroyed at exit, they would outlive Qt's own
// statics.
QCoreApplication *application = nullptr;
Parser *parser = nullptr;

} // namespace

// Runs once before any input. The application is made before the Parser because its QObjects need
// it.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    application = new QCoreApplication(applicationArgc, applicationArgv);
    parser = new Parser;
    return 0;
}

// The first three bytes build a configuration write. The rest is cut into messages of 0 to 24
// bytes, each parsed and checked on its own, and the write is sent last.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider provider(data, size);
    const ConfigurationWrite write = checkConfigurationWrite(provider);

    parser->empty();
    TrafficMonitor &monitor = parser->monitor;
    RecordingSender &sender = parser->sender;
    DeviceProtocol &protocol = parser->protocol;
    const Announcements &seen = parser->seen;

    while (provider.remaining_bytes() > 0) {
        const auto length = provider.ConsumeIntegralInRange<std::size_t>(0, longestMessage);
        // Fewer than length bytes come back when the input runs out, so the last message may be
        // shorter than chosen, or empty.
        const std::string bytes = provider.ConsumeBytesAsString(length);
        const QByteArray message(bytes.data(), qsizetype(bytes.size()));

        const Announcements before = seen;
        const auto uconfig = protocol.uconfig();
        const auto bconfig = protocol.bconfig();
        const auto usbconfig = protocol.usbconfig();
        const auto leds = protocol.leddata();
        const int rowsBefore = monitor.lines().rowCount();

        protocol.parsev2(message);
        // Flushing makes the message's pending log line countable, and a message may add at most
        // one line.
        monitor.lines().flush();
        const int logged = monitor.lines().rowCount() - rowsBefore;
        FUZZ_CHECK(logged == 0 || logged == 1);

        // The minimum length is worked out from the message itself. Anything shorter must leave
        // every recorded and stored value as it was.
        if (message.size() < DeviceProtocol::minimumLength(message)) {
            // Ignored whole: nothing heard, logged, announced or stored.
            FUZZ_CHECK(logged == 0);
            FUZZ_CHECK(seen.heard == before.heard);
            FUZZ_CHECK(seen.acknowledged == before.acknowledged);
            FUZZ_CHECK(seen.names.size() == before.names.size());
            FUZZ_CHECK(seen.layouts.size() == before.layouts.size());
            FUZZ_CHECK(seen.revisions.size() == before.revisions.size());
            FUZZ_CHECK(protocol.uconfig() == uconfig && protocol.bconfig() == bconfig);
            FUZZ_CHECK(protocol.usbconfig() == usbconfig && protocol.leddata() == leds);
            continue;
        }

        const auto at = [&message](qsizetype position) { return quint8(message.at(position)); };
        // The high nibble is the group and the low nibble the data count; 0x13 is group 1 with
        // three data bytes.
        const int group = at(0) >> 4;
        const quint8 command = at(1);
        const bool statusGroup = group == 0x1;
        FUZZ_CHECK(seen.heard == before.heard + 1);
        // The bool adds 0 or 1: only the status group's command 0x01 counts as an acknowledgement.
        FUZZ_CHECK(seen.acknowledged == before.acknowledged + (statusGroup && command == 0x01));

        const bool nameReply = statusGroup && command == 0xB0 && at(2) == 0x03;
        FUZZ_CHECK(seen.names.size() == before.names.size() + nameReply);
        if (nameReply)
            FUZZ_CHECK(seen.names.constLast() == message);

        // Every group-D message is a layout reply, whatever its command byte.
        const bool layoutReply = group == 0xD;
        FUZZ_CHECK(seen.layouts.size() == before.layouts.size() + layoutReply);
        if (layoutReply)
            FUZZ_CHECK(seen.layouts.constLast() == message);

        const bool revisions = statusGroup && command == 0xB3;
        FUZZ_CHECK(seen.revisions.size() == before.revisions.size() + revisions);
        if (revisions) {
            // Bytes 4 to 7 form the caption; bytes 01 02 03 04 give "core rev - 01 02 03 04 ".
            const std::string caption =
                "core rev - " + hexGroups(QByteArrayView(message).sliced(4, 4));
            FUZZ_CHECK(seen.revisions.constLast().toStdString() == caption);
        }

        // Configuration reports land in their block's image; bytes past its end are dropped.
        auto expectedU = uconfig;
        auto expectedB = bconfig;
        auto expectedUsb = usbconfig;
        // Byte 2 picks the image (0, 2 or 3), byte 3 the first entry, and bytes 4 to 11 are stored
        // from there on. If byte 3 is imageSize - 2, only two bytes are stored. Any other block
        // leaves image null, so the loop stores nothing.
        if (statusGroup && command == 0xB2) {
            std::array<quint8, DeviceProtocol::imageSize> *image = nullptr;
            if (at(2) == 0)
                image = &expectedU;
            else if (at(2) == 2)
                image = &expectedB;
            else if (at(2) == 3)
                image = &expectedUsb;
            for (int offset = 0; image && offset < 8; ++offset) {
                const int entry = at(3) + offset;
                if (entry < DeviceProtocol::imageSize)
                    (*image)[std::size_t(entry)] = at(4 + offset);
            }
        }
        FUZZ_CHECK(protocol.uconfig() == expectedU);
        FUZZ_CHECK(protocol.bconfig() == expectedB);
        FUZZ_CHECK(protocol.usbconfig() == expectedUsb);

        bool shouldLog = true;
        auto expectedLeds = leds;
        // These cyclic messages are logged only while the protocol's showcyclic is on.
        if ((group == 0x0 && command == 0x11) || (statusGroup && command == 0x01) || group == 0x6) {
            shouldLog = protocol.showcyclic();
        } else if (statusGroup && command == 0xB9) {
            // An LED report is logged only when it changes the state it carries.
            shouldLog = false;
            if (at(2) == 0x0A) {
                // Bytes 3 to 5 are stored even when unchanged. An LED report with another
                // subcommand is neither stored nor logged.
                expectedLeds = {at(3), at(4), at(5)};
                shouldLog = expectedLeds != leds;
            }
        }
        FUZZ_CHECK(protocol.leddata() == expectedLeds);
        FUZZ_CHECK(logged == int(shouldLog));

        if (logged == 1) {
            // The line shows count nibble + 3 bytes, cut to what arrived: a 10-byte message
            // starting 0x13 shows 6 bytes, while a 4-byte one starting 0x15 shows all 4.
            const qsizetype shown = std::min<qsizetype>(message.size(), (at(0) & 0x0F) + 3);
            const std::string line = "Rx-" + hexGroups(QByteArrayView(message).first(shown));
            // Rows accumulate over one input's messages, and row 0 is compared, so the newest line
            // is expected at the top.
            FUZZ_CHECK(monitor.lines().line(0).toStdString() == line);
        }
    }

    const qsizetype sentBefore = sender.sent.size();
    // wrteemu must send exactly one message, equal byte for byte to the frame checked at the
    // start.
    protocol.wrteemu(write.block, write.address, write.value);
    FUZZ_CHECK(sender.sent.size() == sentBefore + 1);
    FUZZ_CHECK(sender.sent.constLast() ==
               DeviceProtocol::configurationWrite(write.block, write.address, write.value));
    // Whatever reaches the units is framed: it ends with the sum of the bytes before.
    for (const QByteArray &sent : std::as_const(sender.sent)) {
        FUZZ_CHECK(!sent.isEmpty());
        FUZZ_CHECK(quint8(sent.back()) == v2sr::checksumOf(QByteArrayView(sent).chopped(1)));
    }
    return 0;
}
