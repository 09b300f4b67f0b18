// The floor of the program's start-up and idle figures: a bare Qt window with a table
// of the stem table's twelve columns, built as the program builds its own, a second
// window with a table beside it on request, and a 50 ms timer that does nothing.
#include "benchmarks/probe/startupprobe.h"

#include <QApplication>
#include <QHeaderView>
#include <QMainWindow>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    StartupProbe probe(argc, argv);
    QApplication application(argc, argv);

    QStandardItemModel stems(0, 12);
    stems.setHorizontalHeaderLabels({u"Description"_s, u"Name"_s, u"VK #1"_s, u"VK #2"_s,
                                     u"Index"_s, u"tracks"_s, u"Fmt/Obj"_s, u"Len"_s,
                                     u"Start Track"_s, u"S.Safe"_s, u"P.Mast"_s, u"Port"_s});
    QMainWindow window;
    window.setWindowTitle(u"floor"_s);
    auto *table = new QTableView;
    table->setModel(&stems);
    table->verticalHeader()->hide();
    window.setCentralWidget(table);
    window.resize(1201, 421);

    QStandardItemModel units(0, 7);
    QTableView second;
    second.setModel(&units);
    second.resize(562, 601);

    QTimer heartbeat;
    heartbeat.setInterval(50);
    StartupProbe::watchFirstPaint(window, [&] {
        heartbeat.start();
        if (probe.secondWindow())
            second.show();
        probe.started();
    });
    window.show();
    return application.exec();
}
