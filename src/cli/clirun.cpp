/*
 * Runs one command of the command-line tool on the shared workspace and ends it with a single exit
 * status. start() picks the command; the network commands go through discoverThen(), which opens
 * communications, sets the interface, sends a discovery and runs the next step once the wait is
 * over. Transfers and the verify redraw their bar from m_progress and hand their outcome to a
 * one-shot callback. Every path ends in finish(), which acts only once: it stops the bar, writes
 * the log and the capture if asked, and emits finished(). Status 0 is success, 1 a failed run and
 * 2 a request that cannot be carried out.
 */
#include "cli/clirun.h"

#include "app/workspace.h"
#include "cli/clioutput.h"
#include "editor/layoutfiles.h"
#include "monitor/logfile.h"
#include "monitor/logtime.h"
#include "platform/networkinterfacelist.h"
#include "platform/serialportlist.h"
#include "platform/wholefile.h"
#include "protocol/layoutchecker.h"

#include <algorithm>
#include <variant>

using namespace Qt::StringLiterals;

namespace {

// The status for a request that cannot be carried out: an unknown interface or port, or an
// unreadable or unwritable file. It is the same value main returns for bad options.
constexpr int usageStatus = 2;
// Ten redraws of the progress bar a second.
constexpr int progressIntervalMs = 100;

} // namespace

CliRun::CliRun(const CliOptions &options, Workspace &workspace, CliOutput &output,
               const NetworkInterfaceList &interfaces, const SerialPortList &serialPorts,
               QObject *parent)
    : QObject(parent), m_options(options), m_workspace(workspace), m_output(output),
      m_interfaces(interfaces), m_serialPorts(serialPorts), m_report(output),
      m_units(workspace.deviceTable(), workspace.links(), output),
      m_setSequence(m_options, workspace, output, m_report, m_units)
{
    // The timer only redraws. afterTransfer() and verifyThenFinish() start it, and the end of a
    // transfer or finish() stops it.
    m_progress.setInterval(progressIntervalMs);
    connect(&m_progress, &QTimer::timeout, this,
            [this] { m_report.progress(m_workspace.transfer()); });
    connect(&m_setSequence, &SetSequence::finished, this, &CliRun::finish);
}

void CliRun::start()
{
    // What the windows would show is what the log and the capture keep.
    if (m_options.logFile || m_options.captureFile)
        m_workspace.trafficMonitor().setShowing(true);
    // Only the log takes the link lines (writeLog reads links().log()); the capture needs the
    // traffic monitor alone.
    if (m_options.logFile)
        m_workspace.links().setWindowShowing(true);
    // Each case returns at once; the command then ends through finish(), now or from a later
    // callback.
    switch (m_options.command) {
    case CliOptions::Command::Check:
        return check();
    case CliOptions::Command::Discover:
        return discover();
    case CliOptions::Command::Write:
        return write();
    case CliOptions::Command::Read:
        return read();
    case CliOptions::Command::Set:
        return set();
    }
}

void CliRun::finish(int status)
{
    // Several paths can reach here for one run. For example, a verify that ends with verdicts
    // calls finish(), and its runningChanged(false) then queues finish(1). Only the first call
    // counts, so finished() is emitted once and the files are written once.
    if (m_finished)
        return;
    m_finished = true;
    m_progress.stop();
    m_output.endProgress();
    // An output file that cannot be written makes the status at least 2. A run that succeeded (0)
    // or failed (1) returns 2; the larger value is kept.
    if (m_options.logFile && !writeLog())
        status = std::max(status, usageStatus);
    if (m_options.captureFile && !writeCapture())
        status = std::max(status, usageStatus);
    emit finished(status);
}

// The device messages and the datagram lines, one list in the order of their times.
bool CliRun::writeLog()
{
    QStringList lines =
        m_workspace.trafficMonitor().lines().timedLines() + m_workspace.links().log().timedLines();
    // Only the stamp at the start of each line is compared, as text. stable_sort keeps lines with
    // equal stamps in their joined order: the monitor's lines come before the link lines.
    std::stable_sort(lines.begin(), lines.end(), [](const QString &a, const QString &b) {
        return a.left(logtime::stampLength) < b.left(logtime::stampLength);
    });
    // wholefile::write returns an empty string when the write succeeded, and otherwise the reason
    // it failed.
    const QString failure = wholefile::write(*m_options.logFile, logfile::bytes(lines));
    if (failure.isEmpty())
        return true;
    m_output.message(u"%1: %2"_s.arg(*m_options.logFile, failure));
    return false;
}

bool CliRun::writeCapture()
{
    const QString failure =
        wholefile::write(*m_options.captureFile, m_workspace.trafficMonitor().capture().pcapng());
    if (failure.isEmpty())
        return true;
    m_output.message(u"%1: %2"_s.arg(*m_options.captureFile, failure));
    return false;
}

bool CliRun::loadLayout()
{
    // A file that cannot be read is a usage error (2). Contents the layout files refuse make the
    // run fail (1). On either, the run is already finished when this returns false, so callers
    // just return.
    const std::variant<LayoutFiles::Contents, QString> read = LayoutFiles::readFile(m_options.file);
    if (const QString *failure = std::get_if<QString>(&read)) {
        m_output.message(u"%1: %2"_s.arg(m_options.file, *failure));
        finish(usageStatus);
        return false;
    }
    if (!m_workspace.layoutFiles().load(std::get<LayoutFiles::Contents>(read), m_options.file)) {
        finish(1);
        return false;
    }
    return true;
}

void CliRun::check()
{
    if (!loadLayout())
        return;
    // The table is judged for the route a write would take: over the serial line when that option
    // is set, otherwise over the network.
    const LayoutChecker checker(m_workspace.stemTable(), m_options.serialLine
                                                             ? LayoutChecker::Route::Serial
                                                             : LayoutChecker::Route::Network);
    // The window refuses such a table before it looks at rows: so does the tool.
    const QStringList findings =
        checker.hasStems() ? checker.findings()
                           : QStringList{QString::fromLatin1(LayoutTransfer::noStemsMessage)};
    m_report.findings(m_options.file, findings);
    finish(findings.isEmpty() ? 0 : 1);
}

bool CliRun::chooseInterface()
{
    // Without the option, the management link keeps the interface it already has.
    if (!m_options.interfaceName)
        return true;
    const QString wanted = *m_options.interfaceName;
    const QList<NetworkInterfaceList::Interface> all = m_interfaces.interfaces();
    for (const NetworkInterfaceList::Interface &candidate : all) {
        if (candidate.name == wanted ||
            (!candidate.address.isNull() && candidate.address.toString() == wanted)) {
            m_workspace.links().management().setInterface(candidate);
            return true;
        }
    }
    m_output.message(u"No network interface is called or has the address \"%1\""_s.arg(wanted));
    finish(usageStatus);
    return false;
}

void CliRun::discoverThen(const std::function<void()> &next)
{
    m_workspace.openCommunications();
    if (!chooseInterface())
        return;
    // A socket that did not bind cannot discover anything. The link log holds the reason, so its
    // lines are printed and the run fails.
    if (m_workspace.links().management().socket().state() != QAbstractSocket::BoundState) {
        m_output.messageLines(m_workspace.links().log().lines());
        finish(1);
        return;
    }
    m_workspace.deviceTable().discover();
    // Replies are collected while the wait runs; next then reads the device table. With
    // waitSeconds 3, it runs after 3000 ms.
    QTimer::singleShot(m_options.waitSeconds * 1000, this, next);
}

void CliRun::discover()
{
    // The run succeeds when at least one unit answered.
    discoverThen([this] { finish(m_report.discovered(m_workspace.deviceTable()) > 0 ? 0 : 1); });
}

void CliRun::afterTransfer(const std::function<void(bool)> &next)
{
    // The shared connection lets the handler disconnect itself on the first finished(). Without
    // that, a later transfer would run this callback again.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(&m_workspace.transfer(), &LayoutTransfer::finished, this,
                          [this, connection, next](bool completed) {
                              disconnect(*connection);
                              m_progress.stop();
                              m_output.endProgress();
                              next(completed);
                          });
    m_progress.start();
}

void CliRun::write()
{
    if (!loadLayout())
        return;
    // Shared by the serial path and the network path, once the units or the port are ready.
    const auto startWrite = [this] {
        LayoutTransfer &transfer = m_workspace.transfer();
        // Connected before kwrite(), so a finished() emitted while kwrite() runs is still caught.
        afterTransfer([this](bool completed) {
            m_report.written(m_options.file, completed);
            if (!completed)
                return finish(1);
            if (m_options.verify)
                verifyThenFinish();
            else
                finish(0);
        });
        m_workspace.kwrite();
        // A write that did not start ends the run with status 1.
        if (!transfer.running())
            finish(1);
    };
    m_workspace.startHeartbeat();
    if (m_options.serialPort) {
        m_workspace.openCommunications();
        // The port is named on the command line but opened by its index in the port list. An
        // unknown name is a usage error, and the message lists the names that exist.
        const int index = int(m_serialPorts.portNames().indexOf(*m_options.serialPort));
        if (index < 0) {
            m_output.message(u"No serial port %1; the ports are: %2"_s.arg(
                *m_options.serialPort, m_serialPorts.portNames().join(u", "_s)));
            return finish(usageStatus);
        }
        m_workspace.serial().portopen(index);
        if (!m_workspace.serial().serialopen())
            return finish(1);
        return startWrite();
    }
    discoverThen([this, startWrite] {
        // Any units linked earlier are dropped first. Then the master is required and the slave is
        // optional (required false).
        m_workspace.links().disconnectUnits();
        if (!m_units.selectUnit(0, m_options.master, true) ||
            !m_units.selectUnit(1, m_options.slave, false))
            return finish(1);
        startWrite();
    });
}

void CliRun::verifyThenFinish()
{
    LayoutVerifier &verifier = m_workspace.verifier();
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(&verifier, &LayoutVerifier::verified, this,
                          [this, connection](const QList<UnitVerdict> &verdicts) {
                              disconnect(*connection);
                              finish(m_report.verified(verdicts) ? 0 : 1);
                          });
    // A verify that stops early (a timeout, a unit out of reach) ends without verdicts;
    // one that ends with them has finished the run before this check comes.
    connect(&verifier, &LayoutVerifier::runningChanged, this, [this](bool running) {
        // The finish(1) is queued, so verified() still comes first; the m_finished guard then
        // drops this call.
        if (!running)
            QTimer::singleShot(0, this, [this] { finish(1); });
    });
    m_progress.start();
    verifier.kverify();
    // A verify that did not start ends the run with status 1.
    if (!verifier.running())
        finish(1);
}

void CliRun::read()
{
    // Known before a unit is asked, so that nothing is read for nothing.
    const QString refused = wholefile::refusal(m_options.file);
    // The file's refusal is a usage error and ends the run before the heartbeat or the discovery
    // starts.
    if (!refused.isEmpty()) {
        m_output.message(u"%1: %2"_s.arg(m_options.file, refused));
        return finish(usageStatus);
    }
    m_workspace.startHeartbeat();
    discoverThen([this] {
        m_workspace.links().disconnectUnits();
        // A read needs only the master, and one must have answered.
        if (!m_units.selectUnit(0, m_options.master, true))
            return finish(1);
        // Connected before kread() for the same reason as in write(). The stem table is saved only
        // after a completed read.
        afterTransfer([this](bool completed) {
            if (!completed)
                return finish(1);
            const QString failure = wholefile::write(
                m_options.file, LayoutFiles::layoutBytes(m_workspace.stemTable(), false));
            if (!failure.isEmpty()) {
                m_output.message(u"%1: %2"_s.arg(m_options.file, failure));
                return finish(1);
            }
            // The report gives the file and how many rows the table now holds.
            m_report.read(m_options.file, m_workspace.stemTable().rowCount());
            finish(0);
        });
        m_workspace.transfer().kread();
        if (!m_workspace.transfer().running())
            finish(1);
    });
}

void CliRun::set()
{
    // begin() queues the steps before the discovery, so the first nextStep() has something to
    // send. SetSequence::finished ends the run through finish().
    m_setSequence.begin();
    m_workspace.startHeartbeat();
    discoverThen([this] { m_setSequence.nextStep(); });
}
