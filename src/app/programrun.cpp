#include "app/programrun.h"

#include "app/application.h"
#include "app/guardedapplication.h"
#include "app/mainwindow.h"
#include "app/qttranslations.h"
#include "platform/elapsedtickclock.h"
#include "platform/systemnetworkinterfacelist.h"
#include "platform/systemserialportlist.h"
#include "platform/timerheartbeat.h"
#include "settings/configstore.h"
#include "version/buildinfo.h"
#include "widgets/widgetdialogprovider.h"

#include <QCommandLineParser>
#include <QIcon>
#include <QLocale>
#include <QSessionManager>
#include <QStandardPaths>
#include <QTimer>
#include <QTranslator>

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

constexpr auto description = "Prepares stem layouts and loads them into VK-1, VK-2 and VE-3 units.";

// Answered before the application exists, so that the help and the version need no
// display.
bool optionAsked(int argc, char **argv, std::initializer_list<const char *> options)
{
    for (int index = 1; index < argc; ++index) {
        if (std::strcmp(argv[index], "--") == 0)
            return false;
        for (const char *option : options) {
            if (std::strcmp(argv[index], option) == 0)
                return true;
        }
    }
    return false;
}

} // namespace

int runProgram(int &argc, char **argv, const std::function<void(Application &)> &onStarted)
{
    if (optionAsked(argc, argv, {"-h", "--help", "-?", "--help-all"})) {
        std::printf("Usage: vk-layout [options] [file]\n%s\n\n"
                    "Options:\n"
                    "  -h, --help     Displays help on commandline options.\n"
                    "  -v, --version  Displays the version and the commit it was built from.\n"
                    "  The toolkit's own options, such as -platform NAME, are taken too.\n\n"
                    "Arguments:\n"
                    "  file           A layout file (.zrt) to open.\n",
                    description);
        return 0;
    }
    if (optionAsked(argc, argv, {"-v", "--version"})) {
        std::printf("%s\n", buildinfo::versionLine().toUtf8().constData());
        return 0;
    }
    GuardedApplication qtApplication(argc, argv);
    qtApplication.setApplicationName(QStringLiteral("vk-layout"));
    qtApplication.setApplicationVersion(buildinfo::version());
    // The desktop matches the windows to the installed entry and its icon by these.
    qtApplication.setDesktopFileName(QStringLiteral("org.vklayout.VkLayout"));
    QCommandLineParser arguments;
    arguments.setApplicationDescription(QString::fromLatin1(description));
    arguments.addHelpOption();
    arguments.addPositionalArgument(QStringLiteral("file"),
                                    QStringLiteral("A layout file (.zrt) to open."),
                                    QStringLiteral("[file]"));
    arguments.process(qtApplication);
    // Destroyed before the application, which it leaves as it goes.
    QTranslator qtTexts;
    qttranslations::install(qtTexts, QLocale(), qttranslations::systemFolder());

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
                            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                            QLocale()};
    Application application(config, platform);
    qtApplication.setFaultGuard(&application.workspace().faults());
    // Ends the event loop without asking the windows to close first: the communications
    // window only hides when asked, which would hold the program open.
    QObject::connect(
        &application, &Application::quitRequested, &qtApplication,
        [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    // A logout asks about unsaved changes as Quit does, where the session lets it ask.
    QObject::connect(&qtApplication, &QGuiApplication::commitDataRequest, &application,
                     [&application](QSessionManager &session) {
                         if (!session.allowsInteraction())
                             return;
                         if (!application.workspace().document().mayQuit())
                             session.cancel();
                         session.release();
                     });
    if (onStarted)
        QObject::connect(&application, &Application::started, &application,
                         [&application, onStarted] { onStarted(application); });
    // Finding the icon reads the icon theme's whole index, a fifth of the start's work;
    // the window manager takes the icon as well once the window is on the screen.
    QObject::connect(&application, &Application::started, &qtApplication, [] {
        QGuiApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("vk-layout")));
    });

    application.start();
    dialogs.setParentWindow(&application.main());
    if (const QStringList files = arguments.positionalArguments(); !files.isEmpty())
        application.openFileSoon(files.constFirst());
    const int status = qtApplication.exec();
    qtApplication.setFaultGuard(nullptr);
    return status;
}
