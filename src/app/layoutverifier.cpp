/*
 * Verifies by having the layout transfer read the units back and comparing what each returns with
 * a snapshot of the expected layout. kverify chooses the targets, takes the snapshot and clears
 * the per-unit tables, then starts the read. parsevk2 fills a unit's table from each reply.
 * transferFinished turns the tables into verdicts when the transfer ends. m_running keeps a verify
 * from starting while one, or a transfer, already runs.
 */
#include "app/layoutverifier.h"

#include "editor/stemlayout.h"
#include "network/devicelinks.h"
#include "network/devicetable.h"
#include "platform/dialogprovider.h"
#include "protocol/layoutreadback.h"
#include "protocol/layouttransfer.h"
#include "protocol/messagesender.h"
#include "protocol/writtenlayout.h"
#include "serial/v2serial.h"
#include "settings/configstore.h"

#include <algorithm>

using namespace Qt::StringLiterals;

LayoutVerifier::LayoutVerifier(StemLayout &layout, LayoutTransfer &transfer, DeviceLinks &links,
                               const DeviceTable &devices, const V2Serial &serial,
                               ConfigStore &config, DialogProvider &dialogs, QObject *parent)
    : QObject(parent), m_layout(layout), m_transfer(transfer), m_links(links), m_devices(devices),
      m_serial(serial), m_config(config), m_dialogs(dialogs)
{
    connect(&m_transfer, &LayoutTransfer::finished, this, &LayoutVerifier::transferFinished);
    // A restart after a timeout reads the units again from the start.
    connect(&m_transfer, &LayoutTransfer::runningChanged, this, [this](bool transferRunning) {
        if (m_running && transferRunning)
            clearUnitTables();
    });
}

// The setting is read from and written to the config store on each call, never cached here.
bool LayoutVerifier::afterWrite()
{
    return m_config.getbool(QString::fromLatin1(afterWriteKey));
}

void LayoutVerifier::setAfterWrite(bool verify)
{
    m_config.putbool(QString::fromLatin1(afterWriteKey), verify);
}

QList<LayoutVerifier::Target> LayoutVerifier::targets() const
{
    // An open serial port takes precedence: it is the only target, with no unit number, and its
    // replies use table 0.
    if (m_serial.serialopen())
        return {{std::nullopt, u"Unit #1 (serial port %1)"_s.arg(m_serial.portname())}};
    QList<Target> found;
    // Otherwise there is one target for each unit whose link is connected, in unit order.
    for (int unit = 0; unit < DeviceTable::unitCount; ++unit) {
        if (m_links.fconnected(unit))
            found.append({unit, u"Unit #%1 (%2, %3)"_s.arg(QString::number(unit + 1),
                                                           m_devices.selectedName(unit),
                                                           m_devices.msipaddr(unit))});
    }
    return found;
}

void LayoutVerifier::kverify()
{
    if (m_running || m_transfer.running())
        return;
    m_targets = targets();
    // With no target nothing starts; the user is told that no unit is selected.
    if (m_targets.isEmpty()) {
        m_dialogs.showMessage(QString::fromLatin1(MessageSender::notSelectedMessage));
        return;
    }
    // The table as it is now: edits made while the units are read are not theirs yet.
    m_expected.removeAllRows();
    WrittenLayout(m_layout.table(), m_layout.cbop2()).readInto(m_expected);
    clearUnitTables();
    setRunning(true);
    // If the transfer does not start, running falls back to false, so listeners see true and then
    // false.
    if (!m_transfer.kverify())
        setRunning(false);
}

void LayoutVerifier::clearUnitTables()
{
    for (StemTableModel &table : m_actual)
        table.removeAllRows();
}

void LayoutVerifier::parsevk2(const QByteArray &message, std::optional<int> unit)
{
    // A reply from an address that is no selected unit's belongs to no table.
    const bool fromTarget =
        std::any_of(m_targets.cbegin(), m_targets.cend(),
                    [&unit](const Target &target) { return target.unit == unit; });
    // The serial target's unit is empty, which value_or(0) maps to table 0, as at 1032.
    if (fromTarget)
        LayoutReadBack(m_actual.at(std::size_t(unit.value_or(0)))).parsevk2(message);
}

void LayoutVerifier::transferFinished(bool completed)
{
    // A finished signal from an ordinary write, with no verify running, is ignored.
    if (!m_running)
        return;
    setRunning(false);
    // A read that did not complete yields no verdicts, only runningChanged(false).
    if (!completed)
        return;
    QList<UnitVerdict> verdicts;
    for (const Target &target : std::as_const(m_targets)) {
        const StemTableModel &read = m_actual.at(std::size_t(target.unit.value_or(0)));
        verdicts.append({target.label, LayoutComparison::differences(m_expected, read)});
    }
    emit verified(verdicts);
}

void LayoutVerifier::setRunning(bool running)
{
    // runningChanged is emitted only on a real change, so repeated calls send nothing.
    if (running == m_running)
        return;
    m_running = running;
    emit runningChanged(running);
}
