/*
 * Builds and tears down a TestWorld around the process-wide GuardedApplication. Construction hands
 * the workspace's fault guard to the application and destruction clears it again. The other
 * helpers read and write the settings file directly, start the program and wait for its window,
 * and drive a silent unit through the device table and the links.
 */
#include "tests/support/testworld.h"

#include "app/guardedapplication.h"
#include "app/mainwindow.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

GuardedApplication &guardedApplication()
{
    // Requires the running application object to be a GuardedApplication.
    return *static_cast<GuardedApplication *>(QCoreApplication::instance());
}

} // namespace

// `folder` is declared before `settingsFolder` and `config`, so its path exists here, and `config`
// gets the chosen folder.
TestWorld::TestWorld(const QString &settingsFolder)
    : settingsFolder(settingsFolder.isEmpty() ? folder.path() : settingsFolder),
      config(this->settingsFolder)
{
    guardedApplication().setFaultGuard(&application.workspace().faults());
}

TestWorld::~TestWorld()
{
    guardedApplication().setFaultGuard(nullptr);
}

QString TestWorld::settingsFilePath() const
{
    return QDir(settingsFolder).filePath(QString::fromLatin1(Workspace::settingsName) + u".ini"_s);
}

void TestWorld::writeSettingsFile(const QStringList &lines) const
{
    QFile file(settingsFilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    for (const QString &line : lines)
        file.write(line.toUtf8() + '\n');
}

QStringList TestWorld::settingsFileLines() const
{
    QFile file(settingsFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString content = QString::fromUtf8(file.readAll());
    // A file without a final newline is read as it is; otherwise the newline is removed so split()
    // adds no empty last line.
    if (content.endsWith(u'\n'))
        content.chop(1);
    return content.split(u'\n');
}

MainWindow &TestWorld::start()
{
    application.start();
    MainWindow &window = application.main();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    // qWaitFor keeps the event loop running while it polls, so the first paint can happen and
    // start the manual heartbeat.
    EXPECT_TRUE(QTest::qWaitFor([this] { return heartbeat.started(); }))
        << "the heartbeat starts after the first paint";
    return window;
}

bool TestWorld::selectSilentUnit()
{
    // The free port is written in hexadecimal into the unit's message.
    workspace().deviceTable().Udpparse(u"*ZRdev,VK-2,b:1,Quiet,1,m:00 50 C2 B4 A0 0F,M,1,p:%1"_s
                                           .arg(QString::number(freeUdpPort(), 16))
                                           .toLatin1(),
                                       u"127.0.0.2"_s);
    return workspace().links().fconnected(0);
}

void TestWorld::answerForSilentUnit()
{
    DeviceLinks &links = workspace().links();
    // "V2" arrives from the address and port the link state holds for unit 0, so it is handled as
    // that unit's reply.
    links.udp2parse("V2", QHostAddress(links.linkState().address(0)),
                    quint16(links.linkState().V2_port));
}
