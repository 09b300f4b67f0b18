// How long it takes to encode every payload of a full layout.
#include "benchmarks/benchmarks.h"
#include "editor/stemtablemodel.h"
#include "protocol/layoutencoder.h"

#include <QElapsedTimer>

using namespace Qt::StringLiterals;

namespace {

// Fills every row with the same shape. Row 1, for instance, is "Stem 1", S1, "Stem 2" twice,
// channels Ch9 to Ch16, format Obj, Len 8, start 9, S.Safe and PM set, and port O/P#1.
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

// Calls each encoder once per row, per listed column and offset, and for both ports. It sums the
// sizes of what they return, and the caller reports that sum as the average payload volume per
// round.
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

} // namespace

void measureLayoutEncoding()
{
    // The table is built once, outside the timer, so only encoding is measured.
    StemTableModel table;
    fillFullLayout(table);
    constexpr int rounds = 1000;
    qint64 bytes = 0;
    QElapsedTimer timer;
    timer.start();
    for (int round = 0; round < rounds; ++round)
        bytes += encodeEveryPayload(table);
    const qint64 nanoseconds = timer.nsecsElapsed();
    printFigure(
        u"Layout encoding: every payload of 16 rows, 128 tracks (%1 bytes)"_s.arg(bytes / rounds),
        double(nanoseconds) / rounds / 1000.0, std::nullopt, "us", u"info"_s);
}
