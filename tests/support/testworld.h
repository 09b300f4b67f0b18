#pragma once

#include "app/application.h"
#include "settings/configstore.h"
#include "tests/support/fixednetworkinterfacelist.h"
#include "tests/support/fixedserialportlist.h"
#include "tests/support/loopbackendpoints.h"
#include "tests/support/manualheartbeat.h"
#include "tests/support/manualtickclock.h"
#include "tests/support/scripteddialogs.h"

#include <QTemporaryDir>

class MainWindow;

// A fresh program for one test: its own settings folder, scripted dialogs, a tick
// clock and a heartbeat moved by hand, and the application object with the
// out-of-range report wired as in the real program.
class TestWorld
{
public:
    // A world that finds its settings in `settingsFolder`, such as an earlier world's;
    // by default a new temporary folder.
    explicit TestWorld(const QString &settingsFolder = {});
    ~TestWorld();

    // Writes the settings file that start() will find.
    void writeSettingsFile(const QStringList &lines) const;
    QStringList settingsFileLines() const;
    QString settingsFilePath() const;

    // Runs the start-up: settings, then the main window.
    MainWindow &start();

    Workspace &workspace() { return application.workspace(); }

    // Selects a master that never answers, at 127.0.0.2 on a free port: messages have
    // somewhere to go, and no reply comes. True when it is connected.
    bool selectSilentUnit();
    // The silent unit's empty answer, which ends the wait for its reply as any answer does.
    void answerForSilentUnit();

    QTemporaryDir folder;
    QString settingsFolder;
    ScriptedDialogs dialogs;
    ManualTickClock clock;
    ManualHeartbeat heartbeat;
    FixedSerialPortList serialPorts;
    FixedNetworkInterfaceList networkInterfaces;
    ConfigStore config;
    QTemporaryDir documents;
    // A locale of its own, whatever the machine's: A4 paper, a comma between CSV cells.
    Application application{config,
                            Platform{dialogs, clock, heartbeat, serialPorts, networkInterfaces,
                                     loopbackEndpoints(), documents.path(),
                                     QLocale(QLocale::English, QLocale::UnitedKingdom)}};
};
