/*
 * Holds the working parts and wires them together. Serial input passes through the device links to
 * the comms watch and the device protocol; management datagrams go to the device table and the
 * command confirmation; layout replies go either to a running verify or into the user's table as
 * an undoable change. The heartbeat, once startHeartbeat has run, calls tick, which serves the
 * confirmation and the transfer on every tick and everything else only on idle ones. open loads
 * the settings and sets the state each start begins from, and the three save functions write the
 * logs and the capture.
 */
#include "app/workspace.h"

#include "monitor/logfile.h"

#include "platform/dialogprovider.h"
#include "platform/heartbeat.h"
#include "platform/tickclock.h"
#include "protocol/messagecodes.h"
#include "protocol/v2sr.h"
#include "settings/configstore.h"

using namespace Qt::StringLiterals;

Workspace::Workspace(ConfigStore &config, const Platform &platform, QObject *parent)
    : QObject(parent), m_config(config), m_platform(platform),
      m_stemNames(config, u"cbstemname"_s, 0)
{
    // Every action's settings changes reach the file once, when the action ends.
    m_faults.addActionListener(m_config);
    // Write failures of the settings file are shown through the platform's dialogs; the destructor
    // removes this handler, which captures this.
    m_config.setWriteFailureHandler(
        [this](const QString &message) { m_platform.dialogs.showMessage(message); });

    // Serial input is parsed into messages by the device links, which hand each one both to the
    // comms watch and to the protocol.
    connect(&m_serial, &V2Serial::parseinput, &m_links, &DeviceLinks::serialMessage);
    connect(&m_links, &DeviceLinks::messageArrived, &m_commsWatch, &CommsWatch::messageArrived);
    // Guarded here, so that a fault in one message's handling ends that message only
    // and the receive path goes on with the next.
    connect(&m_links, &DeviceLinks::messageArrived, &m_deviceProtocol,
            m_faults.guard(&m_deviceProtocol, &DeviceProtocol::parsev2));
    connect(&m_deviceProtocol, &DeviceProtocol::unitHeard, &m_commsWatch, &CommsWatch::unitHeard);
    connect(&m_links.management(), &ManagementLink::datagramArrived, &m_deviceTable,
            &DeviceTable::Udpparse);
    connect(&m_links.management(), &ManagementLink::datagramArrived, &m_confirmation,
            m_faults.guard(&m_confirmation, &CommandConfirmation::managementDatagram));
    connect(&m_deviceTable, &DeviceTable::roleDialogRequested, &m_unitSetup,
            m_faults.guard(&m_unitSetup, &UnitSetup::roleDialog));
    // A verify's replies fill its own table, late ones after an abort included; the
    // user's table takes the others, each a change that can be undone.
    connect(&m_deviceProtocol, &DeviceProtocol::layoutReplied, this,
            [this](const QByteArray &message) {
                // While a verify is the transfer's purpose, replies reach the verifier only while
                // it runs; after that they are dropped and never reach the user's table.
                if (m_transfer.purpose() == LayoutTransfer::Purpose::Verify) {
                    if (m_verifier.running())
                        m_verifier.parsevk2(message, m_links.answeringUnit());
                    return;
                }
                // Every other reply is recorded in the history as a change named "Read from
                // Units".
                m_layout.history().record([this, &message] {
                    m_readBack.parsevk2(message);
                    return u"Read from Units"_s;
                });
            });
    // A read ends its history step here whether or not it completed, closing the step kread began.
    // Only a completed write starts a verify, and only when Verify after write is on.
    connect(&m_transfer, &LayoutTransfer::finished, this, [this](bool completed) {
        if (m_transfer.purpose() == LayoutTransfer::Purpose::Read)
            m_layout.history().endStep(u"Read from Units"_s);
        if (completed && m_transfer.purpose() == LayoutTransfer::Purpose::Write &&
            m_verifier.afterWrite())
            m_verifier.kverify();
    });
    // While a transfer runs the links are told, and the history holds edits, which the top row
    // turns into disabled controls.
    connect(&m_transfer, &LayoutTransfer::runningChanged, &m_links,
            &DeviceLinks::setTransferRunning);
    connect(&m_transfer, &LayoutTransfer::runningChanged, &m_layout.history(),
            &LayoutHistory::holdEdits);
    // The way a restart takes is the one the user has now, which may not be the first.
    connect(&m_transfer, &LayoutTransfer::restarted, this,
            [this](const QString &route) { m_links.log().addLine(u"Restarted over "_s + route); });
    // Losing the serial port is logged and stops any transfer with a message that names the port
    // and the reason.
    connect(&m_serial, &V2Serial::stopped, this,
            [this](const QString &port, const QString &reason) {
                m_links.log().addLine(u"RS-422 port %1 lost (%2): closed, messages go to the "
                                      "network"_s.arg(port, reason));
                m_transfer.portLost(u"The RS-422 port %1 was lost (%2): the transfer has "
                                    "stopped."_s.arg(port, reason));
            });
}

// The confirmation is served on every tick; the rest waits for a tick on which the transfer
// reports Idle, so a busy transfer has those ticks to itself.
void Workspace::tick()
{
    m_confirmation.Timer();
    if (m_transfer.Timer() != LayoutTransfer::Tick::Idle)
        return;
    // The first idle tick opens the communications, as creating their window would.
    openCommunications();
    m_commsWatch.Timer();
    m_links.management().replyWatchTick();
}

// The heartbeat stops first, so no tick reaches a workspace being destroyed; then the write
// failure handler that captures this is removed.
Workspace::~Workspace()
{
    m_platform.heartbeat.stop();
    m_config.setWriteFailureHandler({});
}

// Settings load first; the format index read at the end comes from them.
void Workspace::open()
{
    openSettings();
    m_layoutFiles.removeInterruptedSaves();
    m_formats.fmt_open1();
    m_formats.openObjectFields();
    m_stemNames.open();
    // What the main window's opening sets whatever the last run left: one output port
    // and the stored format choice.
    m_layout.setCbop2(false);
    m_formats.Settrkfmt(m_config.getint(u"fmtindex"_s));
}

void Workspace::startHeartbeat()
{
    // Each tick runs inside the fault guard.
    m_platform.heartbeat.start(m_faults.guard(this, &Workspace::tick));
}

void Workspace::openSettings()
{
    // A missing folder or file is reported and nothing more: open carries on with its other steps.
    switch (m_config.initconfig(QString::fromLatin1(settingsName))) {
    case ConfigStore::LoadResult::DirectoryMissing:
        m_platform.dialogs.showMessage(u"config directory missing"_s);
        break;
    case ConfigStore::LoadResult::FileMissing:
        m_platform.dialogs.showMessage(u"config file missing"_s);
        break;
    case ConfigStore::LoadResult::Loaded:
        break;
    }
}

void Workspace::openCommunications()
{
    // The flag is set before the opening steps, so a second call, even one made during them,
    // returns at once.
    if (m_communicationsOpen)
        return;
    m_communicationsOpen = true;
    m_interfaceMenu.open();
    m_portChooser.open();
    m_serial.init();
    m_links.management().open();
    m_interfaceMenu.showDefaultAddress();
    emit communicationsOpened();
}

// The step begins before the transfer starts, so every reply recorded during the read falls into
// it; the finished handler ends it.
void Workspace::kread()
{
    LayoutHistory &history = m_layout.history();
    history.beginStep();
    m_transfer.kread();
    // Refused: no step. Otherwise the step ends with the read.
    if (!m_transfer.running())
        history.endStep({});
}

void Workspace::sendConnectionTest()
{
    // Refused while a transfer runs. The message is the no-data and connection-test codes with a
    // checksum appended; a missing route and a failed send each get their own message.
    if (m_transfer.running())
        return;
    QByteArray test = messagecodes::bytes({messagecodes::noData, messagecodes::connectionTest});
    v2sr::appendsum(test);
    if (!m_router.hasRoute())
        m_platform.dialogs.showMessage(QString::fromLatin1(MessageSender::notSelectedMessage));
    else if (!m_router.v2write(test))
        m_platform.dialogs.showMessage(QString::fromLatin1(MessageSender::notSentMessage));
}

// The three save functions differ only in title, default file name, filter and content; each
// starts in savedLogsFolder and returns what logfile reports.
bool Workspace::saveCommsLog()
{
    return logfile::save(m_platform.dialogs,
                         {u"Save the communications log"_s, u"communications.txt"_s,
                          savedLogsFolder(), u"Text (*.txt)"_s},
                         m_links.log().timedLines());
}

bool Workspace::saveTrafficLog()
{
    return logfile::save(m_platform.dialogs,
                         {u"Save the device messages"_s, u"device-messages.txt"_s,
                          savedLogsFolder(), u"Text (*.txt)"_s},
                         m_trafficMonitor.lines().timedLines());
}

bool Workspace::saveTrafficCapture()
{
    // The capture goes out as pcapng content, with ".pcapng" and "capture" passed on to
    // saveContent.
    return logfile::saveContent(m_platform.dialogs,
                                {u"Save the device messages as a capture"_s,
                                 u"device-messages.pcapng"_s, savedLogsFolder(),
                                 u"Captures (*.pcapng)"_s},
                                m_trafficMonitor.capture().pcapng(), u".pcapng"_s, u"capture"_s);
}
