// The communications log as its window shows it: the time of a line added and of one
// update with the log full.
#include "benchmarks/benchmarks.h"
#include "network/commslogmodel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QTest>

using namespace Qt::StringLiterals;

void measureCommsLog()
{
    constexpr int burstLines = 100'000;
    constexpr int updates = 200;
    const QString line = u"UDP1 connected to 10.231.0.1-10008, broadcast 10.231.0.255"_s;

    CommsLogModel log;
    QListView view;
    view.setUniformItemSizes(true);
    view.setModel(&log);
    view.resize(540, 300);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        qFatal("communications log: the view was not exposed");

    // The log keeps its newest lines: a burst far past that fills it and drops the rest.
    QElapsedTimer timer;
    timer.start();
    for (int added = 0; added < burstLines; ++added)
        log.addLine(line);
    QApplication::processEvents();
    QApplication::processEvents();
    printFigure(u"Communications log: a line added, in a burst"_s,
                double(timer.nsecsElapsed()) / burstLines / 1000.0, std::nullopt, "us", maxAim(1));

    timer.restart();
    for (int update = 0; update < updates; ++update) {
        log.addLine(line);
        QApplication::processEvents();
        QApplication::processEvents();
    }
    printFigure(u"Communications log: one update, %1 lines shown"_s.arg(log.rowCount()),
                double(timer.nsecsElapsed()) / updates / 1e6, std::nullopt, "ms", maxAim(2));
}
