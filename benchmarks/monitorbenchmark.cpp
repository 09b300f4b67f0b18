// The traffic monitor with its window shown: the time and memory of a burst of
// lines, and the time of one update with a long log on screen.
#include "benchmarks/benchmarks.h"
#include "monitor/trafficmonitor.h"
#include "monitor/v2view.h"
#include "platform/faultguard.h"
#include "tests/support/silentdialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <malloc.h>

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
        qFatal("traffic monitor: the window was not exposed");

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
    printFigure(u"Traffic monitor: a line added, in a burst, 1 M lines shown"_s,
                double(burstNanoseconds) / burstLines / 1000.0, std::nullopt, "us", maxAim(1));
    // The model's buffers and the view's bookkeeping of every row, growth reserve included.
    printFigure(u"Traffic monitor: memory a line"_s,
                double(heapInUse() - heapBefore) / monitor.lines().rowCount(), std::nullopt,
                "bytes", maxAim(100));

    timer.restart();
    for (int update = 0; update < updates; ++update) {
        monitor.Disp_array(message, u"Rx-"_s);
        settle();
    }
    printFigure(u"Traffic monitor: one update, %1 M lines shown"_s.arg(
                    double(monitor.lines().rowCount()) / 1e6, 0, 'f', 1),
                double(timer.nsecsElapsed()) / updates / 1e6, std::nullopt, "ms", maxAim(2));
}
