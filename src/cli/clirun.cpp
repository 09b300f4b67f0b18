#include "cli/clirun.h"

#include "app/workspace.h"
#include "cli/clioutput.h"
#include "editor/layoutfiles.h"
#include "network/discoveryreply.h"
#include "network/unitrole.h"
#include "platform/networkinterfacelist.h"
#include "platform/serialportlist.h"
#include "platform/wholefile.h"
#include "protocol/layoutchecker.h"

#include <QJsonArray>
#include <QJsonObject>

#include <variant>

using namespace Qt::StringLiterals;

namespace {

constexpr int usageStatus = 2;
constexpr int progressIntervalMs = 100;
// Requests of a read: stem names, the two flag requests, the tracks.
constexpr int readRequests = 16 + 2 + 256;

QString roleName(int role)
{
    return unitrole::name(role);
}

} // namespace

CliRun::CliRun(const CliOptions &options, Workspace &workspace, CliOutput &output,
               const NetworkInterfaceList &interfaces, const SerialPortList &serialPorts,
               QObject *parent)
    : QObject(parent), m_options(options), m_workspace(workspace), m_output(output),
      m_interfaces(interfaces), m_serialPorts(serialPorts)
{
    m_progress.setInterval(progressIntervalMs);
    connect(&m_progress, &QTimer::timeout, this, &CliRun::showProgress);
}

void CliRun::start()
{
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
    if (m_finished)
        return;
    m_finished = true;
    m_progress.stop();
    m_output.endProgress();
    emit finished(status);
}

bool CliRun::loadLayout()
{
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
    const LayoutChecker checker(m_workspace.stemTable(), m_options.serialLine
                                                             ? LayoutChecker::Route::Serial
                                                             : LayoutChecker::Route::Network);
    // The window refuses such a table before it looks at rows: so does the tool.
    const QStringList findings =
        checker.hasStems() ? checker.findings()
                           : QStringList{QString::fromLatin1(LayoutTransfer::noStemsMessage)};
    for (const QString &finding : findings)
        m_output.result(finding, {{u"finding"_s, finding}});
    m_output.result(findings.isEmpty() ? u"%1 can be written"_s.arg(m_options.file)
                                       : u"%1: %2 findings"_s.arg(m_options.file,
                                                                  QString::number(findings.size())),
                    {{u"result"_s, QJsonObject{{u"file"_s, m_options.file},
                                               {u"findings"_s, int(findings.size())}}}});
    finish(findings.isEmpty() ? 0 : 1);
}

bool CliRun::chooseInterface()
{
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
    if (m_workspace.links().management().socket().state() != QAbstractSocket::BoundState) {
        m_output.messageLines(m_workspace.links().log().lines());
        finish(1);
        return;
    }
    m_workspace.deviceTable().discover();
    QTimer::singleShot(m_options.waitSeconds * 1000, this, next);
}

void CliRun::printUnits()
{
    const DeviceTable &table = m_workspace.deviceTable();
    for (int role = 0; role < DeviceTable::unitCount; ++role) {
        const DeviceListModel &list = table.list(role);
        for (int row = 0; row < list.rowCount(); ++row) {
            const auto cell = [&](int column) { return list.cell(row, column); };
            const int port = DiscoveryReply::linkPort(cell(DeviceListModel::Port));
            m_output.resultColumns(
                {roleName(role), cell(DeviceListModel::UnitName), cell(DeviceListModel::Device),
                 cell(DeviceListModel::IpAddress), cell(DeviceListModel::MacAddress),
                 u"port "_s + QString::number(port),
                 u"build "_s + cell(DeviceListModel::BuildDate)},
                {{u"unit"_s, QJsonObject{{u"role"_s, roleName(role)},
                                         {u"name"_s, cell(DeviceListModel::UnitName)},
                                         {u"device"_s, cell(DeviceListModel::Device)},
                                         {u"ip"_s, cell(DeviceListModel::IpAddress)},
                                         {u"mac"_s, cell(DeviceListModel::MacAddress)},
                                         {u"port"_s, port},
                                         {u"build"_s, cell(DeviceListModel::BuildDate)}}}});
        }
    }
}

void CliRun::discover()
{
    discoverThen([this] {
        printUnits();
        const DeviceTable &table = m_workspace.deviceTable();
        const int units = table.list(0).rowCount() + table.list(1).rowCount();
        m_output.result(u"%1 units answered"_s.arg(units),
                        {{u"result"_s, QJsonObject{{u"units"_s, units}}}});
        finish(units > 0 ? 0 : 1);
    });
}

bool CliRun::selectUnit(int role, const std::optional<QString> &address, bool required)
{
    DeviceTable &table = m_workspace.deviceTable();
    const DeviceListModel &list = table.list(role);
    QStringList answered;
    for (int row = 0; row < list.rowCount(); ++row)
        answered.append(list.cell(row, DeviceListModel::IpAddress));
    int chosen = -1;
    if (address) {
        chosen = int(answered.indexOf(*address));
        if (chosen < 0) {
            m_output.message(u"No %1 answered from %2"_s.arg(roleName(role), *address));
            return false;
        }
    } else if (answered.size() == 1) {
        chosen = 0;
    } else if (answered.size() > 1) {
        m_output.message(u"Several %1s answered (%2); choose one with --%1"_s.arg(
            roleName(role), answered.join(u", "_s)));
        return false;
    } else if (required) {
        m_output.message(u"No %1 answered the discovery"_s.arg(roleName(role)));
        return false;
    }
    if (chosen >= 0) {
        table.select(role, chosen);
        if (!m_workspace.links().fconnected(role)) {
            m_output.message(
                u"The %1 at %2 could not be selected"_s.arg(roleName(role), answered.at(chosen)));
            return false;
        }
    }
    return true;
}

void CliRun::showProgress()
{
    const LayoutTransfer &transfer = m_workspace.transfer();
    const int state = int(transfer.state());
    const int index = transfer.commsindex();
    if (!transfer.running())
        return;
    if (transfer.state() < LayoutTransfer::State::ReadStart) {
        m_output.progress(u"write"_s, state, int(LayoutTransfer::State::End));
        return;
    }
    int done = 0;
    switch (transfer.state()) {
    case LayoutTransfer::State::ReadStemNames:
        done = index;
        break;
    case LayoutTransfer::State::ReadSafeFlags:
        done = 16;
        break;
    case LayoutTransfer::State::ReadPrintMasterFlags:
        done = 17;
        break;
    case LayoutTransfer::State::ReadTracks:
        done = 18 + index;
        break;
    case LayoutTransfer::State::ReadEnd:
        done = readRequests;
        break;
    default:
        break;
    }
    m_output.progress(transfer.purpose() == LayoutTransfer::Purpose::Verify ? u"verify"_s
                                                                            : u"read"_s,
                      done, readRequests);
}

void CliRun::afterTransfer(const std::function<void(bool)> &next)
{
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
    const auto startWrite = [this] {
        LayoutTransfer &transfer = m_workspace.transfer();
        afterTransfer([this](bool completed) {
            if (!completed) {
                m_output.result(u"The write did not complete"_s,
                                {{u"result"_s, QJsonObject{{u"written"_s, false}}}});
                return finish(1);
            }
            m_output.result(u"Written: %1"_s.arg(m_options.file),
                            {{u"result"_s, QJsonObject{{u"written"_s, true}}}});
            if (m_options.verify)
                verifyThenFinish();
            else
                finish(0);
        });
        m_workspace.kwrite();
        if (!transfer.running())
            finish(1);
    };
    m_workspace.startHeartbeat();
    if (m_options.serialPort) {
        m_workspace.openCommunications();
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
        m_workspace.links().disconnectUnits();
        if (!selectUnit(0, m_options.master, true) || !selectUnit(1, m_options.slave, false))
            return finish(1);
        startWrite();
    });
}

void CliRun::verifyThenFinish()
{
    LayoutVerifier &verifier = m_workspace.verifier();
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(
        &verifier, &LayoutVerifier::verified, this,
        [this, connection](const QList<UnitVerdict> &verdicts) {
            disconnect(*connection);
            m_output.result(
                LayoutComparison::comparedNote(),
                {{u"compared"_s, QJsonArray::fromStringList(LayoutComparison::comparedColumns())}});
            bool holds = true;
            for (const UnitVerdict &verdict : verdicts) {
                holds = holds && verdict.differences.isEmpty();
                for (const LayoutDifference &difference : verdict.differences)
                    m_output.result(
                        u"%1: row %2, stem %3, %4: in the layout \"%5\", on the "
                        "unit \"%6\""_s.arg(verdict.unit, QString::number(difference.row),
                                            difference.stem, difference.column, difference.inLayout,
                                            difference.onUnit),
                        {{u"difference"_s, QJsonObject{{u"unit"_s, verdict.unit},
                                                       {u"row"_s, difference.row},
                                                       {u"stem"_s, difference.stem},
                                                       {u"column"_s, difference.column},
                                                       {u"layout"_s, difference.inLayout},
                                                       {u"unitValue"_s, difference.onUnit}}}});
                m_output.result(
                    verdict.differences.isEmpty()
                        ? verdict.unit + u" holds this layout"_s
                        : u"%1 differs in %2 cells"_s.arg(
                              verdict.unit, QString::number(verdict.differences.size())),
                    {{u"verify"_s, QJsonObject{{u"unit"_s, verdict.unit},
                                               {u"holds"_s, verdict.differences.isEmpty()}}}});
            }
            finish(holds ? 0 : 1);
        });
    // A verify that stops early (a timeout, a unit out of reach) ends without verdicts;
    // one that ends with them has finished the run before this check comes.
    connect(&verifier, &LayoutVerifier::runningChanged, this, [this](bool running) {
        if (!running)
            QTimer::singleShot(0, this, [this] { finish(1); });
    });
    m_progress.start();
    verifier.kverify();
    if (!verifier.running())
        finish(1);
}

void CliRun::read()
{
    // Known before a unit is asked, so that nothing is read for nothing.
    const QString refused = wholefile::refusal(m_options.file);
    if (!refused.isEmpty()) {
        m_output.message(u"%1: %2"_s.arg(m_options.file, refused));
        return finish(usageStatus);
    }
    m_workspace.startHeartbeat();
    discoverThen([this] {
        m_workspace.links().disconnectUnits();
        if (!selectUnit(0, m_options.master, true))
            return finish(1);
        afterTransfer([this](bool completed) {
            if (!completed)
                return finish(1);
            const QString failure = wholefile::write(
                m_options.file, LayoutFiles::layoutBytes(m_workspace.stemTable(), false));
            if (!failure.isEmpty()) {
                m_output.message(u"%1: %2"_s.arg(m_options.file, failure));
                return finish(1);
            }
            const int rows = m_workspace.stemTable().rowCount();
            m_output.result(
                u"Read %1 rows into %2"_s.arg(QString::number(rows), m_options.file),
                {{u"result"_s, QJsonObject{{u"file"_s, m_options.file}, {u"rows"_s, rows}}}});
            finish(0);
        });
        m_workspace.transfer().kread();
        if (!m_workspace.transfer().running())
            finish(1);
    });
}

std::optional<std::pair<int, int>> CliRun::findUnit() const
{
    const DeviceTable &table = m_workspace.deviceTable();
    for (int role = 0; role < DeviceTable::unitCount; ++role) {
        const DeviceListModel &list = table.list(role);
        for (int row = 0; row < list.rowCount(); ++row) {
            if (DiscoveryReply::macBytes(list.cell(row, DeviceListModel::MacAddress)) ==
                m_options.unitMac)
                return std::pair{role, row};
        }
    }
    return std::nullopt;
}

void CliRun::set()
{
    if (m_options.role)
        m_steps.append(Step::Role);
    if (m_options.ipAddress)
        m_steps.append(Step::IpAddress);
    if (m_options.name)
        m_steps.append(Step::Name);
    connect(&m_workspace.commandConfirmation(), &CommandConfirmation::settled, this,
            [this](const QStringList &findings) {
                m_unconfirmed = m_unconfirmed || !findings.isEmpty();
                // The command's own discovery has been answered; the next step finds the
                // unit where it now is.
                QTimer::singleShot(m_options.waitSeconds * 1000, this, &CliRun::nextSetStep);
            });
    m_workspace.startHeartbeat();
    discoverThen([this] { nextSetStep(); });
}

void CliRun::nextSetStep()
{
    if (m_steps.isEmpty()) {
        m_output.result(m_unconfirmed ? u"A unit did not confirm what was set"_s
                                      : u"The unit confirmed what was set"_s,
                        {{u"result"_s, QJsonObject{{u"confirmed"_s, !m_unconfirmed}}}});
        return finish(m_unconfirmed ? 1 : 0);
    }
    const std::optional<std::pair<int, int>> found = findUnit();
    if (!found) {
        m_output.message(u"No unit with the MAC address %1 answered the discovery"_s.arg(
            QString::fromLatin1(m_options.unitMac.toHex(' ').toUpper())));
        return finish(1);
    }
    const auto [role, row] = *found;
    m_workspace.links().disconnectUnits();
    m_workspace.deviceTable().select(role, row);
    UnitSetup &setup = m_workspace.unitSetup();
    const Step step = m_steps.takeFirst();
    switch (step) {
    case Step::Role: {
        const bool master = *m_options.role == unitrole::name(Role::Master);
        if (master == (role == 0)) {
            m_output.message(u"The unit is the %1 already"_s.arg(roleName(role)));
            return nextSetStep();
        }
        setup.kmasterslave(role);
        break;
    }
    case Step::IpAddress:
        setup.ksetip(role, *m_options.ipAddress);
        break;
    case Step::Name:
        setup.ksetname(*m_options.name);
        break;
    }
    // A command that was not sent has said why; nothing will confirm it.
    if (!m_workspace.commandConfirmation().waiting())
        finish(1);
}
