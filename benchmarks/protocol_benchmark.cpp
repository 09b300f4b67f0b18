// Prints how fast the traffic monitor takes lines, how much memory a line costs, and
// how long it takes to encode every payload of a full layout.
#include "layoutencoder.h"
#include "stemtablemodel.h"
#include "trafficmonitor.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <malloc.h>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Large blocks come from mmap and are counted apart from the heap proper.
std::size_t heapInUse()
{
    // glibc's mallinfo2 reports in size_t fields, so totals above 2 GiB do not wrap as the int
    // fields of the older mallinfo can; only the difference between two calls is used.
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void measureTrafficLines()
{
    constexpr int lineCount = 1'000'000;
    // The longest device message: 15 data bytes, 18 bytes in all.
    const QByteArray message = QByteArray::fromHex("DF52000102030405060708090A0B0C0D0E0F");
    // The heap is read again at 102, while the monitor is still in scope, so whatever it keeps of
    // the million lines counts towards the cost of a line.
    const std::size_t heapBefore = heapInUse();
    {
        TrafficMonitor monitor;
        QElapsedTimer timer;
        timer.start();
        for (int line = 0; line < lineCount; ++line)
            monitor.Disp_array(message, u"Rx-"_s);
        // Both figures are divided by the line count: for example 2,000,000,000 ns and 150,000,000
        // bytes over 1,000,000 lines print 2.000 us and 150.0 bytes a line.
        const qint64 nanoseconds = timer.nsecsElapsed();
        const std::size_t heapAfter = heapInUse();
        std::printf("traffic monitor: %d lines of %lld bytes, %.3f us a line, %.1f bytes a line\n",
                    lineCount, static_cast<long long>(message.size()),
                    double(nanoseconds) / lineCount / 1000.0,
                    double(heapAfter - heapBefore) / lineCount);
    }
}

// QString::arg replaces every occurrence of the lowest placeholder. Row 3 therefore gives "Stem
// 3", "S3" and "Stem 4" twice, tracks Ch25 to Ch32, and 25 in the field after the track count.
void fillFullLayout(StemTableModel &table)
{
    // 16 rows of 8 tracks each on port 1: 128 tracks, every row marked and linked.
    for (int row = 0; row < 16; ++row) {
        QStringList channels;
        for (int channel = 1; channel <= 8; ++channel)
            channels.append(u"Ch%1"_s.arg(row * 8 + channel));
        table.Rowadd(
            u"Stem %1\tS%1\tStem %2\tStem %2\t1\t%3\tObj\t8\t%4\tS.Safe\tPM\tO/P#1\t"_s.arg(row)
                .arg(row + 1)
                .arg(channels.join(u','))
                .arg(row * 8 + 1));
    }
}

// The sizes are summed so that every payload is used. This covers each row's tracks, two columns
// at offsets 0 and 8, the name arrays of both ports, two columns at 0, 8 and 16, and the links at
// 0 and 8.
qint64 encodeEveryPayload(const StemTableModel &table)
{
    const LayoutEncoder encoder(table);
    qint64 bytes = 0;
    for (int row = 0; row < table.rowCount(); ++row)
        bytes += encoder.tx_stemtracks(row).size();
    for (int column : {StemTableModel::t_vk1, StemTableModel::t_vk2})
        for (int s : {0, 8})
            bytes += encoder.buildstempoint(column, s).size();
    for (const QString &port : {StemTableModel::port1(), StemTableModel::port2()}) {
        for (const QString &name : encoder.buildstemarray(port))
            bytes += LayoutEncoder::stemNameBytes(name).size();
        for (const QString &name : encoder.buildtrackarray(port))
            bytes += LayoutEncoder::trackNameBytes(name).size();
    }
    for (int column : {StemTableModel::t_ssafe, StemTableModel::t_pmast})
        for (int s : {0, 8, 16})
            bytes += encoder.ss_pm(column, s).size();
    for (int s : {0, 8})
        bytes += encoder.buildlinks(s).size();
    return bytes;
}

void measureLayoutEncoding()
{
    StemTableModel table;
    fillFullLayout(table);
    constexpr int rounds = 1000;
    qint64 bytes = 0;
    QElapsedTimer timer;
    timer.start();
    for (int round = 0; round < rounds; ++round)
        bytes += encodeEveryPayload(table);
    const qint64 nanoseconds = timer.nsecsElapsed();
    // Each round encodes the same table, so bytes / rounds is one round's total. The time is
    // microseconds a round: 50,000,000 ns over 1000 rounds prints 50.0 us.
    std::printf("layout encoding: every payload of a 16-row, 128-track layout (%lld bytes) in "
                "%.1f us\n",
                static_cast<long long>(bytes / rounds), double(nanoseconds) / rounds / 1000.0);
}

} // namespace

int main(int argc, char *argv[])
{
    // The application object exists before either measurement builds its Qt objects and lasts
    // until both have printed.
    QCoreApplication application(argc, argv);
    measureTrafficLines();
    measureLayoutEncoding();
    return 0;
}
