#pragma once

#include "app/fileopenevents.h"
#include "app/workspace.h"

#include <QCoreApplication>
#include <QObject>

#include <memory>

class CommunicationsWindow;
class FirstPaintWatch;
class ConfigStore;
class MainWindow;
class V2View;
class WLink;
class WSetFormat;

// The application object: owns the program's logic and the windows that exist once
// per run, creating each window the first time it is asked for.
class Application final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Application)

public:
    Application(ConfigStore &config, const Platform &platform, QObject *parent = nullptr);
    ~Application() override;

    // Opens the logic, then shows the main window; the heartbeat, and with it the
    // communications, starts once the window's first paint is on the screen.
    void start();

    Workspace &workspace() { return m_workspace; }

    MainWindow &main();
    WSetFormat &wsetformat();
    WLink &wlink();
    V2View &v2view();
    // Creating the window opens the communications, if the heartbeat has not yet.
    CommunicationsWindow &prefw();

    // Opens the layout file `path` once the events waiting now are handled, as the user's
    // Open does (unsaved changes are asked about first): the file named on the command
    // line, and each the desktop asks for while the program runs.
    void openFileSoon(const QString &path);

    // Brings up the traffic monitor, creating it on first use.
    void showTrafficMonitor();
    void showCommunications();

signals:
    void quitRequested();
    // The main window's first paint is on the screen and the heartbeat runs.
    void started();

private:
    Workspace m_workspace;
    FileOpenEvents m_fileOpenEvents{QCoreApplication::instance()};
    std::unique_ptr<MainWindow> m_main;
    std::unique_ptr<WSetFormat> m_wsetformat;
    std::unique_ptr<WLink> m_wlink;
    std::unique_ptr<V2View> m_v2view;
    std::unique_ptr<CommunicationsWindow> m_prefw;
    std::unique_ptr<FirstPaintWatch> m_firstPaint;
};
