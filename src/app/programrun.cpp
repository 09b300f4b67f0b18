#include "programrun.h"

#include "application.h"
#include "configstore.h"
#include "elapsedtickclock.h"
#include "guardedapplication.h"
#include "mainwindow.h"
#include "systemnetworkinterfacelist.h"
#include "systemserialportlist.h"
#include "timerheartbeat.h"
#include "widgetdialogprovider.h"

#include <QStandardPaths>

int runProgram(int &argc, char **argv, const std::function<void(Application &)> &onStarted)
{
    GuardedApplication qtApplication(argc, argv);
    qtApplication.setApplicationName(QStringLiteral("vk-layout"));

    ConfigStore config;
    WidgetDialogProvider dialogs;
    ElapsedTickClock clock;
    TimerHeartbeat heartbeat;
    SystemSerialPortList serialPorts;
    SystemNetworkInterfaceList networkInterfaces;
    const Platform platform{dialogs,
                            clock,
                            heartbeat,
                            serialPorts,
                            networkInterfaces,
                            NetworkEndpoints{},
                            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)};
    Application application(config, platform);
    qtApplication.setFaultGuard(&application.workspace().faults());
    // Ends the event loop without asking the windows to close first: the communications
    // window only hides when asked, which would hold the program open.
    QObject::connect(
        &application, &Application::quitRequested, &qtApplication,
        [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    if (onStarted)
        QObject::connect(&application, &Application::started, &application,
                         [&application, onStarted] { onStarted(application); });

    application.start();
    dialogs.setParentWindow(&application.main());
    const int status = qtApplication.exec();
    qtApplication.setFaultGuard(nullptr);
    return status;
}
