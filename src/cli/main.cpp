#include "app/workspace.h"
#include "cli/clidialogs.h"
#include "cli/clioptions.h"
#include "cli/clioutput.h"
#include "cli/clirun.h"
#include "platform/consoleterminal.h"
#include "platform/elapsedtickclock.h"
#include "platform/systemnetworkinterfacelist.h"
#include "platform/systemserialportlist.h"
#include "platform/timerheartbeat.h"
#include "settings/configstore.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Every line the tool writes is UTF-8, the help and the errors too.
    consoleterminal::useUtf8Output();
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vk-layout-cli"));
    const CliOptions options = CliOptions::parse(QCoreApplication::arguments().mid(1));
    if (!options.helpText.isEmpty()) {
        std::fputs(options.helpText.toUtf8().constData(), stdout);
        return 0;
    }
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "vk-layout-cli: %s\n\n%s", options.error.toUtf8().constData(),
                     CliOptions::usage().toUtf8().constData());
        return 2;
    }

    CliOutput output(options.json);
    CliDialogs dialogs(output);
    ElapsedTickClock clock;
    TimerHeartbeat heartbeat;
    SystemSerialPortList serialPorts;
    SystemNetworkInterfaceList networkInterfaces;
    // Settings of its own for the run: a script never changes what the program keeps,
    // and what the run stores, as the file it loaded, goes where nobody reads it.
    QTemporaryDir settingsFolder;
    ConfigStore config(settingsFolder.path());
    config.initconfig(QString::fromLatin1(Workspace::settingsName));
    Workspace workspace(
        config,
        Platform{dialogs, clock, heartbeat, serialPorts, networkInterfaces, NetworkEndpoints{},
                 QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)});
    CliRun run(options, workspace, output, networkInterfaces, serialPorts);
    int status = 0;
    QObject::connect(&run, &CliRun::finished, &application, [&status](int finishedStatus) {
        status = finishedStatus;
        QCoreApplication::exit(finishedStatus);
    });
    QMetaObject::invokeMethod(&run, &CliRun::start, Qt::QueuedConnection);
    application.exec();
    return status;
}
