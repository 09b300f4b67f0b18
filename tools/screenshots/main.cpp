// Takes the screenshots of the README and the user guide from the program itself:
// runs vk-layout as it runs for a user, opens the layout file given first on the
// command line, works the windows through their own operations and saves each window's
// picture into the folder given second. scripts/screenshots runs it beside simulated
// units inside network namespaces, so that its discovery stays there.
//
//   vk-screenshots LAYOUT.zrt FOLDER
#include "app/application.h"
#include "app/mainwindow.h"
#include "app/programrun.h"
#include "editor/wlink.h"
#include "monitor/v2view.h"
#include "network/communicationswindow.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTableView>
#include <QThread>

#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

bool waitFor(const std::function<bool()> &done, int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

// Lets the window settle (layout, paint) before it is taken.
void settle()
{
    waitFor([] { return false; }, 400);
}

bool save(QWidget &window, const QString &folder, const QString &name)
{
    settle();
    const QString path = QDir(folder).filePath(name + u".png"_s);
    if (!window.grab().save(path)) {
        std::fprintf(stderr, "vk-screenshots: cannot save %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

bool fail(const char *what)
{
    std::fprintf(stderr, "vk-screenshots: %s\n", what);
    return false;
}

bool takeScreenshots(Application &application, const QString &folder)
{
    Workspace &workspace = application.workspace();
    MainWindow &main = application.main();
    if (!waitFor([&] { return workspace.stemTable().rowCount() > 0; }, 5000))
        return fail("the layout did not load");
    main.vk1x2().setChecked(true);
    if (!save(main, folder, u"main-window"_s))
        return false;

    workspace.editor().lbstem_CellClick(1, StemTableModel::t_vk1);
    if (!save(application.wlink(), folder, u"link-to"_s))
        return false;
    workspace.slotChooser().kabort();

    application.showCommunications();
    CommunicationsWindow &communications = application.prefw();
    communications.move(main.frameGeometry().bottomLeft() + QPoint(0, 30));
    workspace.deviceTable().discover();
    if (!waitFor(
            [&] {
                return workspace.deviceTable().indicatorGreen(0) &&
                       workspace.deviceTable().indicatorGreen(1);
            },
            10000))
        return fail("the master and slave were not both selected");
    if (!save(communications, folder, u"communications"_s))
        return false;

    application.showTrafficMonitor();
    V2View &monitor = application.v2view();
    workspace.kwrite();
    // Part-way through the write, when the monitor holds a screenful of messages.
    if (!waitFor([&] { return monitor.v2list().model()->rowCount() >= 30; }, 20000))
        return fail("the write put no messages in the traffic monitor");
    if (!save(monitor, folder, u"traffic-monitor"_s))
        return false;
    if (!waitFor([&] { return !workspace.transfer().running(); }, 60000))
        return fail("the write did not end");

    workspace.kverify();
    if (!waitFor([&] { return main.verifyResult() && main.verifyResult()->isVisible(); }, 60000))
        return fail("the verify showed no result");
    return save(*main.verifyResult(), folder, u"verify-result"_s);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: vk-screenshots LAYOUT.zrt FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[2]);
    int status = 0;
    const int programStatus = runProgram(argc, argv, [&status, folder](Application &application) {
        status = takeScreenshots(application, folder) ? 0 : 1;
        QCoreApplication::exit(status);
    });
    return status != 0 ? status : programStatus;
}
