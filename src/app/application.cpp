/*
 * Connects the workspace's requests to windows that are each built on their first accessor call
 * and then kept for the run. Every handler is wrapped by the workspace's fault guard, so an
 * exception in one is reported and the program goes on. start() opens the workspace and shows the
 * main window. Only once that window's first paint is reported does it start the heartbeat and
 * emit started. Files the desktop asks to open are deferred through a zero-delay timer.
 */
#include "app/application.h"

#include "app/firstpaintwatch.h"
#include "app/mainwindow.h"
#include "editor/wlink.h"
#include "editor/wsetformat.h"
#include "monitor/v2view.h"
#include "network/communicationswindow.h"

#include <QTimer>

Application::Application(ConfigStore &config, const Platform &platform, QObject *parent)
    : QObject(parent), m_workspace(config, platform)
{
    FaultGuard &faults = m_workspace.faults();
    // The format and slot dialogs are built on the first request that needs them, not at start.
    connect(&m_workspace.formats(), &TrackFormats::setFormatRequested, this,
            faults.guard([this](int key, const QString &name, const QString &list) {
                wsetformat().setformat(key, name, list);
            }));
    connect(&m_workspace.slotChooser(), &StemSlotChooser::popupRequested, this,
            faults.guard([this](const QString &title) { wlink().showChoice(title); }));
    // The communications window exists, hidden, from the first idle tick on, so that its
    // keys open (and store their captions) as the program starts.
    connect(&m_workspace, &Workspace::communicationsOpened, this,
            faults.guard([this] { prefw(); }));
    // Files the desktop sends while the program runs take the same deferred path as the
    // command-line file.
    connect(&m_fileOpenEvents, &FileOpenEvents::openRequested, this, &Application::openFileSoon);
}

// The destructor is defined here, where the window types are complete, as the unique_ptr members
// need to delete them.
Application::~Application() = default;

void Application::start()
{
    // The start runs under the same guard as every later event, and the window comes
    // up whatever became of the opening.
    FaultGuard &faults = m_workspace.faults();
    faults.run([this] { m_workspace.open(); });
    faults.run([this] {
        MainWindow &window = main();
        // The first idle tick opens the communications (ports, sockets, their window);
        // with the heartbeat started beside the window, it could run before the window
        // is on the screen.
        m_firstPaint = std::make_unique<FirstPaintWatch>(window);
        connect(m_firstPaint.get(), &FirstPaintWatch::painted, this,
                m_workspace.faults().guard([this] {
                    m_workspace.startHeartbeat();
                    emit started();
                }));
        // The window is shown only after the watch is connected, so its first paint cannot be
        // missed.
        window.show();
    });
}

void Application::openFileSoon(const QString &path)
{
    // The path is captured by value, because the caller's reference may be gone when the timer
    // fires.
    QTimer::singleShot(0, this, m_workspace.faults().guard([this, path] {
        m_workspace.document().openFile(path);
    }));
}

MainWindow &Application::main()
{
    if (!m_main) {
        m_main = std::make_unique<MainWindow>(m_workspace);
        connect(m_main.get(), &MainWindow::quitRequested, this, &Application::quitRequested);
        connect(m_main.get(), &MainWindow::trafficMonitorRequested, this,
                m_workspace.faults().guard(this, &Application::showTrafficMonitor));
        connect(m_main.get(), &MainWindow::communicationsRequested, this,
                m_workspace.faults().guard(this, &Application::showCommunications));
        connect(m_main.get(), &MainWindow::communicationsToggleRequested, this,
                m_workspace.faults().guard([this] { prefw().Toggle(); }));
        // Event_Open runs once, when the main window is created.
        m_main->Event_Open();
    }
    return *m_main;
}

WSetFormat &Application::wsetformat()
{
    if (!m_wsetformat)
        m_wsetformat = std::make_unique<WSetFormat>(m_workspace.formats(), m_workspace.faults());
    return *m_wsetformat;
}

WLink &Application::wlink()
{
    if (!m_wlink)
        m_wlink = std::make_unique<WLink>(m_workspace.slotChooser(), m_workspace.faults());
    return *m_wlink;
}

V2View &Application::v2view()
{
    if (!m_v2view) {
        m_v2view = std::make_unique<V2View>(m_workspace.trafficMonitor(), m_workspace.faults());
        connect(m_v2view.get(), &V2View::saveRequested, &m_workspace,
                m_workspace.faults().guard(&m_workspace, &Workspace::saveTrafficLog));
        connect(m_v2view.get(), &V2View::saveCaptureRequested, &m_workspace,
                m_workspace.faults().guard(&m_workspace, &Workspace::saveTrafficCapture));
    }
    return *m_v2view;
}

CommunicationsWindow &Application::prefw()
{
    // The communications are opened before the window is built from their parts. Whichever comes
    // first, the communicationsOpened signal or a user request, builds the window, and later calls
    // return the same one.
    if (!m_prefw) {
        m_workspace.openCommunications();
        m_prefw = std::make_unique<CommunicationsWindow>(CommunicationsWindow::Parts{
            m_workspace.links(), m_workspace.deviceTable(), m_workspace.interfaceMenu(),
            m_workspace.portChooser(), m_workspace.deviceProtocol(), m_workspace.unitSetup(),
            m_workspace.config(), m_workspace.faults()});
        connect(m_prefw.get(), &CommunicationsWindow::saveRequested, &m_workspace,
                m_workspace.faults().guard(&m_workspace, &Workspace::saveCommsLog));
    }
    return *m_prefw;
}

void Application::showCommunications()
{
    CommunicationsWindow &window = prefw();
    // The communications window is raised and given focus; the traffic monitor at 688 is only
    // raised.
    window.show();
    window.raise();
    window.activateWindow();
}

void Application::showTrafficMonitor()
{
    V2View &window = v2view();
    window.show();
    window.raise();
}
