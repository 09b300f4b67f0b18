/*
 * Checks that tshark, using the program's own Lua dissector, decodes a capture the traffic monitor
 * saved. The fixture finds tshark and decides how the dissector gets loaded. Its helpers then give
 * the monitor, for each message, both a display line and a captured datagram or serial frame. The
 * test saves the capture through logfile::saveContent with a scripted file answer and asks tshark
 * for chosen fields of each packet. It compares those fields with an expected table, with the
 * monitor's own lines and with the time window around the sends. A second tshark run must find no
 * malformed packet and no warning.
 */
#include "monitor/logfile.h"
#include "monitor/logtime.h"
#include "monitor/trafficmonitor.h"
#include "platform/dialogprovider.h"

#include "tests/support/scripteddialogs.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The dissector's path comes from the VK_DISSECTOR macro, which the build has to define for this
// file to compile.
const QString dissector = QString::fromUtf8(VK_DISSECTOR);

// What tshark printed, or why it could not be run.
struct TsharkRun
{
    QString output;
    QString failure;
};

// Runs tshark to the end and folds every way it can go wrong into `failure`, so each caller
// asserts on one string; `output` is filled only when `failure` is empty.
TsharkRun tshark(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Sixty seconds at most; a program that never started also lands here, since waitForFinished
    // returns false when no process is running.
    if (!process.waitForFinished(60000))
        return {{}, u"tshark did not finish"_s};
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    if (process.exitCode() != 0)
        return {{}, u"tshark exited %1: %2"_s.arg(process.exitCode()).arg(errors)};
    // Lua errors are reported on stderr while tshark goes on.
    for (const QString &line : errors.split(u'\n', Qt::SkipEmptyParts)) {
        // This notice is the only stderr line tolerated; any other line fails the run even though
        // the exit code was zero.
        if (!line.startsWith(u"Running as user"_s))
            return {{}, u"tshark reported: "_s + line};
    }
    // Standard output is read only once the run has passed every check above.
    return {QString::fromUtf8(process.readAllStandardOutput()), {}};
}

// Wireshark reads a capture the traffic monitor saved, with the program's own dissector:
// the addresses, ports and directions it was given, and each message under the name and
// with the bytes the monitor shows.
class CaptureInWireshark : public ::testing::Test
{
protected:
    void SetUp() override
    {
        program = QStandardPaths::findExecutable(u"tshark"_s);
        if (program.isEmpty())
            GTEST_SKIP() << "tshark is missing (scripts/setup installs it)";
        // An installed copy of the dissector is loaded as well, and two copies cannot
        // both register: when it is this very file, it is the one tested.
        const TsharkRun folders = tshark(program, {u"-G"_s, u"folders"_s});
        ASSERT_TRUE(folders.failure.isEmpty()) << qPrintable(folders.failure);
        load = {u"-X"_s, u"lua_script:"_s + dissector};
        for (const QString &line : folders.output.split(u'\n')) {
            if (!line.contains(u"Lua Plugins"_s))
                continue;
            // Each folder line holds a label and a path separated by a tab; the path is the second
            // section, with surrounding whitespace trimmed off.
            QFile installed(QDir(line.section(u'\t', 1).trimmed()).filePath(u"vk-layout.lua"_s));
            if (!installed.open(QIODevice::ReadOnly))
                continue;
            QFile ours(dissector);
            ASSERT_TRUE(ours.open(QIODevice::ReadOnly));
            if (installed.readAll() != ours.readAll())
                GTEST_SKIP() << qPrintable(installed.fileName()) << " differs from "
                             << qPrintable(dissector) << "; Wireshark would load both";
            // The installed copy is identical, so `load` is left empty and the later runs pass no
            // -X argument at all.
            load.clear();
        }
        monitor.setShowing(true);
    }

    // A device message out: one line, and a datagram to each unit of the pair.
    void sendToPair(const QByteArray &message)
    {
        // One display line covers both datagrams, so both expected rows point at the same monitor
        // line. The slave is sent to first because the expected table lists that datagram first.
        // The captured payload carries "V2" before the message, while the line shows the message
        // alone.
        monitor.Disp_string(message);
        for (const QHostAddress &unit : {slave, master})
            monitor.capture(WireMessage::datagram(WireMessage::Direction::Outbound, "V2" + message,
                                                  computer, linkPort, unit, linkPort));
    }
    void receive(const QByteArray &message, const QHostAddress &unit)
    {
        monitor.Disp_array(message, u"Rx-"_s);
        monitor.capture(WireMessage::datagram(WireMessage::Direction::Inbound, "V2" + message,
                                              computer, linkPort, unit, linkPort));
    }
    // Serial frames are captured without addresses, so the IP and UDP columns of their expected
    // rows stay empty. Inbound frames are shown with the "Rx-" prefix, just as network replies
    // are.
    void serial(WireMessage::Direction direction, const QByteArray &message)
    {
        if (direction == WireMessage::Direction::Inbound)
            monitor.Disp_array(message, u"Rx-"_s);
        else
            monitor.Disp_string(message);
        monitor.capture(WireMessage::serial(direction, message));
    }

    QString program;
    QStringList load;
    QTemporaryDir folder;
    ScriptedDialogs dialogs;
    TrafficMonitor monitor;
    const QHostAddress computer{u"10.231.0.1"_s};
    const QHostAddress master{u"10.231.0.2"_s};
    const QHostAddress slave{u"10.231.0.3"_s};
    // 0x2716 is 10006, the port the expected rows give at both ends of each pair datagram and
    // reply.
    const quint16 linkPort = 0x2716;
};

TEST_F(CaptureInWireshark, DecodesEachMessageWithItsAddressesDirectionAndName)
{
    // `before` and `after` bracket every capture, so each frame's epoch time must fall between
    // them, give or take one microsecond.
    const qint64 before = logtime::nowMicroseconds();
    monitor.Disp_string("@ZRdev");
    monitor.capture(WireMessage::datagram(WireMessage::Direction::Outbound, "@ZRdev", computer,
                                          10008, QHostAddress(QHostAddress::Broadcast), 10004));
    sendToPair(QByteArray::fromHex("C04A0A"));
    receive(QByteArray::fromHex("D14A011C"), slave);
    receive(QByteArray::fromHex("D14A011C"), master);
    serial(WireMessage::Direction::Outbound, QByteArray::fromHex("03B1021800CE"));
    serial(WireMessage::Direction::Inbound, QByteArray::fromHex("100111"));
    serial(WireMessage::Direction::Inbound, QByteArray::fromHex("6211A4051C"));
    const qint64 after = logtime::nowMicroseconds();

    // The answer has no suffix, and `file` expects the saved capture at that name with ".pcapng"
    // added.
    const QString path = QDir(folder.path()).filePath(u"session"_s);
    dialogs.fileAnswers = {path};
    ASSERT_TRUE(logfile::saveContent(dialogs, {u"Save"_s, u"s.pcapng"_s, folder.path(), {}},
                                     monitor.capture().pcapng(), u".pcapng"_s, u"capture"_s));
    const QString file = path + u".pcapng"_s;

    // With -T fields, tshark prints one tab-separated row per packet and leaves a field empty
    // where it is absent. The checksum preference makes tshark verify the IP checksum, so the
    // status column can be expected to read 1 for every datagram.
    const TsharkRun decoded =
        tshark(program, QStringList{u"-r"_s, file, u"-o"_s, u"ip.check_checksum:TRUE"_s} + load +
                            QStringList{u"-T"_s, u"fields"_s,
                                        u"-e"_s, u"ip.src"_s,
                                        u"-e"_s, u"udp.srcport"_s,
                                        u"-e"_s, u"ip.dst"_s,
                                        u"-e"_s, u"udp.dstport"_s,
                                        u"-e"_s, u"frame.packet_flags_direction"_s,
                                        u"-e"_s, u"vklink.name"_s,
                                        u"-e"_s, u"vklink.line"_s,
                                        u"-e"_s, u"vkmgmt.keyword"_s,
                                        u"-e"_s, u"vkserial.direction"_s,
                                        u"-e"_s, u"ip.checksum.status"_s,
                                        u"-e"_s, u"frame.time_epoch"_s});
    ASSERT_TRUE(decoded.failure.isEmpty()) << qPrintable(decoded.failure);
    const QStringList rows = decoded.output.split(u'\n', Qt::SkipEmptyParts);

    // `fields` holds the first ten columns; the eleventh, the frame time, is checked against the
    // time window instead.
    const struct
    {
        QString fields;
        // The monitor's line that shows it, counted from the oldest.
        int line;
    } expected[] = {
        {u"10.231.0.1\t10008\t255.255.255.255\t10004\t0x00000002\t\t\t@ZRdev\t\t1"_s, 0},
        {u"10.231.0.1\t10006\t10.231.0.3\t10006\t0x00000002\tconnectionTest\tC0 4A 0A \t\t\t1"_s,
         1},
        {u"10.231.0.1\t10006\t10.231.0.2\t10006\t0x00000002\tconnectionTest\tC0 4A 0A \t\t\t1"_s,
         1},
        {u"10.231.0.3\t10006\t10.231.0.1\t10006\t0x00000001\tlayoutReply\tD1 4A 01 1C \t\t\t1"_s,
         2},
        {u"10.231.0.2\t10006\t10.231.0.1\t10006\t0x00000001\tlayoutReply\tD1 4A 01 1C \t\t\t1"_s,
         3},
        {u"\t\t\t\t0x00000002\tconfigurationWrite\t03 B1 02 18 00 CE \t\tto the unit\t"_s, 4},
        {u"\t\t\t\t0x00000001\tacknowledgement\t10 01 11 \t\tfrom the unit\t"_s, 5},
        {u"\t\t\t\t0x00000001\tcyclicStatus\t62 11 A4 05 1C \t\tfrom the unit\t"_s, 6},
    };
    // Eight rows: the broadcast, two datagrams to the pair, two replies and three serial frames.
    ASSERT_EQ(rows.size(), qsizetype(std::size(expected))) << qPrintable(decoded.output);
    // Lines not yet made rows are flushed first, so rowCount includes all seven.
    monitor.lines().flush();
    const int lines = monitor.lines().rowCount();
    for (std::size_t index = 0; index < std::size(expected); ++index) {
        SCOPED_TRACE(index);
        const QString row = rows.at(qsizetype(index));
        EXPECT_EQ(row.section(u'\t', 0, 9), expected[index].fields);
        // The bytes the dissector shows are the monitor's line, after its "Rx-".
        const QString shown = row.section(u'\t', 6, 6);
        // Only the broadcast has an empty line column, so it is the one message not compared with
        // the monitor's text.
        if (!shown.isEmpty()) {
            QString line = monitor.lines().line(lines - 1 - expected[index].line);
            line.remove(u"Rx-"_s);
            EXPECT_EQ(line, shown);
        }
        // The epoch time is printed in decimal seconds. Multiplying by 1e6 and adding 0.5 rounds
        // it to the nearest microsecond, and the one-microsecond slack below absorbs the double's
        // rounding error.
        const qint64 time = qint64(row.section(u'\t', 10, 10).toDouble() * 1e6 + 0.5);
        EXPECT_GE(time, before - 1);
        EXPECT_LE(time, after + 1);
    }

    // The display filter keeps only malformed packets or expert items at Warning level or above,
    // so any output at all names a problem.
    const TsharkRun errors =
        tshark(program,
               QStringList{u"-r"_s, file, u"-o"_s, u"ip.check_checksum:TRUE"_s} + load +
                   QStringList{u"-Y"_s, u"_ws.malformed || _ws.expert.severity >= \"Warning\""_s});
    ASSERT_TRUE(errors.failure.isEmpty()) << qPrintable(errors.failure);
    EXPECT_TRUE(errors.output.trimmed().isEmpty()) << qPrintable(errors.output);
}

} // namespace
