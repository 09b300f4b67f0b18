/*
 * Reports each command's outcome through CliOutput: first a line for each finding, unit or
 * difference, then a summary line. In JSON these are objects keyed "finding", "unit",
 * "difference", "verify" and "result". discovered returns how many units answered and verified
 * returns whether every unit holds the layout, both for the caller to decide the outcome. progress
 * turns a running transfer's state into a phase name and counts for the progress line.
 */
#include "cli/clireport.h"

#include "app/layoutverifier.h"
#include "cli/clioutput.h"
#include "network/devicetable.h"
#include "network/discoveryreply.h"
#include "network/unitrole.h"
#include "protocol/layoutcomparison.h"
#include "protocol/layouttransfer.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;

CliReport::CliReport(CliOutput &output) : m_output(output) {}

void CliReport::findings(const QString &file, const QStringList &findings)
{
    for (const QString &finding : findings)
        m_output.result(finding, {{u"finding"_s, finding}});
    m_output.result(
        findings.isEmpty() ? u"%1 can be written"_s.arg(file)
                           : u"%1: %2 findings"_s.arg(file, QString::number(findings.size())),
        {{u"result"_s, QJsonObject{{u"file"_s, file}, {u"findings"_s, int(findings.size())}}}});
}

int CliReport::discovered(const DeviceTable &table)
{
    // Units are listed role by role, each in its list's row order.
    for (int role = 0; role < DeviceTable::unitCount; ++role) {
        for (int row = 0; row < table.list(role).rowCount(); ++row)
            unit(table, role, row);
    }
    const int units = table.list(0).rowCount() + table.list(1).rowCount();
    m_output.result(u"%1 units answered"_s.arg(units),
                    {{u"result"_s, QJsonObject{{u"units"_s, units}}}});
    return units;
}

void CliReport::unit(const DeviceTable &table, int role, int row)
{
    const DeviceListModel &list = table.list(role);
    const auto cell = [&](int column) { return list.cell(row, column); };
    const QString roleName = unitrole::name(role);
    // The Port cell is turned into a number by linkPort, and JSON carries that number rather than
    // the cell's text.
    const int port = DiscoveryReply::linkPort(cell(DeviceListModel::Port));
    // Seven tab-separated columns for people; the same fields, named, for JSON.
    m_output.resultColumns(
        {roleName, cell(DeviceListModel::UnitName), cell(DeviceListModel::Device),
         cell(DeviceListModel::IpAddress), cell(DeviceListModel::MacAddress),
         u"port "_s + QString::number(port), u"build "_s + cell(DeviceListModel::BuildDate)},
        {{u"unit"_s, QJsonObject{{u"role"_s, roleName},
                                 {u"name"_s, cell(DeviceListModel::UnitName)},
                                 {u"device"_s, cell(DeviceListModel::Device)},
                                 {u"ip"_s, cell(DeviceListModel::IpAddress)},
                                 {u"mac"_s, cell(DeviceListModel::MacAddress)},
                                 {u"port"_s, port},
                                 {u"build"_s, cell(DeviceListModel::BuildDate)}}}});
}

void CliReport::written(const QString &file, bool completed)
{
    // An incomplete write names no file, and JSON carries only written false.
    if (!completed) {
        m_output.result(u"The write did not complete"_s,
                        {{u"result"_s, QJsonObject{{u"written"_s, false}}}});
        return;
    }
    m_output.result(u"Written: %1"_s.arg(file), {{u"result"_s, QJsonObject{{u"written"_s, true}}}});
}

bool CliReport::verified(const QList<UnitVerdict> &verdicts)
{
    // The note on which columns were compared comes first, before any difference.
    m_output.result(
        LayoutComparison::comparedNote(),
        {{u"compared"_s, QJsonArray::fromStringList(LayoutComparison::comparedColumns())}});
    bool holds = true;
    // holds turns false at the first unit with a difference, but the loop goes on so every unit is
    // reported. With two units, the first differing in 3 cells, that is three difference lines,
    // "<unit> differs in 3 cells", then the second unit's lines, and the result false.
    for (const UnitVerdict &verdict : verdicts) {
        holds = holds && verdict.differences.isEmpty();
        for (const LayoutDifference &difference : verdict.differences)
            m_output.result(u"%1: row %2, stem %3, %4: in the layout \"%5\", on the "
                            "unit \"%6\""_s.arg(verdict.unit, QString::number(difference.row),
                                                difference.stem, difference.column,
                                                difference.inLayout, difference.onUnit),
                            {{u"difference"_s, QJsonObject{{u"unit"_s, verdict.unit},
                                                           {u"row"_s, difference.row},
                                                           {u"stem"_s, difference.stem},
                                                           {u"column"_s, difference.column},
                                                           {u"layout"_s, difference.inLayout},
                                                           {u"unitValue"_s, difference.onUnit}}}});
        m_output.result(verdict.differences.isEmpty()
                            ? verdict.unit + u" holds this layout"_s
                            : u"%1 differs in %2 cells"_s.arg(
                                  verdict.unit, QString::number(verdict.differences.size())),
                        {{u"verify"_s, QJsonObject{{u"unit"_s, verdict.unit},
                                                   {u"holds"_s, verdict.differences.isEmpty()}}}});
    }
    return holds;
}

void CliReport::read(const QString &file, int rows)
{
    m_output.result(u"Read %1 rows into %2"_s.arg(QString::number(rows), file),
                    {{u"result"_s, QJsonObject{{u"file"_s, file}, {u"rows"_s, rows}}}});
}

void CliReport::setConfirmed(bool confirmed)
{
    m_output.result(confirmed ? u"The unit confirmed what was set"_s
                              : u"A unit did not confirm what was set"_s,
                    {{u"result"_s, QJsonObject{{u"confirmed"_s, confirmed}}}});
}

void CliReport::progress(const LayoutTransfer &transfer)
{
    // Nothing is drawn unless a transfer is running.
    if (!transfer.running())
        return;
    // A read that timed out restarts as a write.
    QString phase = u"write"_s;
    // States from ReadStart on belong to reading; a verify labels that phase "verify", any other
    // purpose "read".
    if (transfer.state() >= LayoutTransfer::State::ReadStart)
        phase = transfer.purpose() == LayoutTransfer::Purpose::Verify ? u"verify"_s : u"read"_s;
    m_output.progress(phase, transfer.messagesSent(), transfer.messagesTotal(), transfer.msLeft());
}
