// Takes the screenshots of the README and the user guide from the program itself:
// runs vk-layout as it runs for a user, opens the layout file given first on the
// command line, works the windows through their own operations and saves each window's
// picture into the folder given second. scripts/screenshots runs it beside simulated
// units inside network namespaces, so that its discovery stays there.
//
//   vk-screenshots [--dark] [--windows] LAYOUT.zrt FOLDER
//
// --dark takes them in a dark palette, to check that everything stays readable there;
// --windows takes only the main window, Link To and the communications, without the
// write and verify.
#include "app/application.h"
#include "app/mainwindow.h"
#include "app/programrun.h"
#include "editor/wlink.h"
#include "monitor/v2view.h"
#include "network/communicationswindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QPalette>
#include <QStyleFactory>
#include <QTableView>
#include <QThread>

#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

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

// A dark theme as a desktop would give it, for the Fusion style.
QPalette darkPalette()
{
    QPalette palette(QColor(0x35, 0x35, 0x35));
    palette.setColor(QPalette::Base, QColor(0x2A, 0x2A, 0x2A));
    palette.setColor(QPalette::AlternateBase, QColor(0x42, 0x42, 0x42));
    palette.setColor(QPalette::Text, QColor(0xE0, 0xE0, 0xE0));
    palette.setColor(QPalette::WindowText, QColor(0xE0, 0xE0, 0xE0));
    palette.setColor(QPalette::ButtonText, QColor(0xE0, 0xE0, 0xE0));
    palette.setColor(QPalette::Highlight, QColor(0x2A, 0x82, 0xDA));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, QColor(0x19, 0x19, 0x19));
    palette.setColor(QPalette::ToolTipText, QColor(0xE0, 0xE0, 0xE0));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    return palette;
}

bool takeScreenshots(Application &application, const QString &folder, bool windowsOnly)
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
    if (windowsOnly)
        return true;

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
    bool dark = false;
    bool windowsOnly = false;
    // The program sees its own name and the layout file only.
    std::vector<char *> programArguments{argv[0]};
    std::vector<char *> positional;
    for (int index = 1; index < argc; ++index) {
        if (std::strcmp(argv[index], "--dark") == 0)
            dark = true;
        else if (std::strcmp(argv[index], "--windows") == 0)
            windowsOnly = true;
        else
            positional.push_back(argv[index]);
    }
    if (positional.size() != 2) {
        std::fprintf(stderr, "usage: vk-screenshots [--dark] [--windows] LAYOUT.zrt FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(positional[1]);
    programArguments.push_back(positional[0]);
    programArguments.push_back(nullptr);
    int programArgc = 2;
    int status = 0;
    const int programStatus =
        runProgram(programArgc, programArguments.data(),
                   [&status, folder, dark, windowsOnly](Application &application) {
                       if (dark) {
                           QApplication::setStyle(QStyleFactory::create(u"Fusion"_s));
                           QApplication::setPalette(darkPalette());
                       }
                       status = takeScreenshots(application, folder, windowsOnly) ? 0 : 1;
                       QCoreApplication::exit(status);
                   });
    return status != 0 ? status : programStatus;
}
