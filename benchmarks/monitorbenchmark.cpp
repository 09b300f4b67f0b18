// The traffic monitor with its window shown: the time and memory of a burst of
// lines, and the time of one update with a long log on screen.
#include "benchmarks.h"
#include "faultguard.h"
#include "silentdialogs.h"
#include "trafficmonitor.h"
#include "v2view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <malloc.h>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Large blocks come from mmap and are counted apart from the heap proper.
std::size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Lets the monitor join its waiting lines to the rows and the window draw them.
void settle()
{
    QApplication::processEvents();
    QApplication::processEvents();
}

} // namespace

void measureTrafficMonitor()
{
    constexpr int shownLines = 1'000'000;
    constexpr int burstLines = 100'000;
    constexpr int updates = 200;
    // The longest device message: 15 data bytes, 18 bytes in all.
    const QByteArray message = QByteArray::fromHex("DF52000102030405060708090A0B0C0D0E0F");

    const std::size_t heapBefore = heapInUse();
    SilentDialogs dialogs;
    FaultGuard faults(dialogs);
    TrafficMonitor monitor;
    V2View window(monitor, faults);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        std::printf("traffic monitor: the window was not exposed; figures are without drawing\n");

    for (int line = 0; line < shownLines; ++line)
        monitor.Disp_array(message, u"Rx-"_s);
    settle();

    // A burst: the lines arrive faster than the event loop turns, and the window
    // draws them when it next can.
    QElapsedTimer timer;
    timer.start();
    for (int line = 0; line < burstLines; ++line)
        monitor.Disp_array(message, u"Rx-"_s);
    settle();
    const qint64 burstNanoseconds = timer.nsecsElapsed();
    std::printf("traffic monitor: a burst of %d lines with %d shown: %.3f us a line\n", burstLines,
                shownLines, double(burstNanoseconds) / burstLines / 1000.0);
    // The model's buffers and the view's bookkeeping of every row, growth reserve included.
    std::printf("traffic monitor: %.1f bytes a line\n",
                double(heapInUse() - heapBefore) / monitor.lines().rowCount());

    timer.restart();
    for (int update = 0; update < updates; ++update) {
        monitor.Disp_array(message, u"Rx-"_s);
        settle();
    }
    std::printf("traffic monitor: one update with %d lines shown: %.3f ms\n",
                monitor.lines().rowCount(), double(timer.nsecsElapsed()) / updates / 1e6);
}
