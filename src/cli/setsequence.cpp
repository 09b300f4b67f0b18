/*
 * Carries out the "set" command as a queue of steps in a fixed order: role, then address, then
 * name, each only when its option is given. begin() fills the queue and listens to the command
 * confirmation. nextStep() looks up the unit by its MAC address again, selects it and sends one
 * step. Each settled() marks the run unconfirmed if it carried findings, then calls nextStep()
 * after the discovery wait. The sequence ends with status 0 only when every step was confirmed,
 * and with 1 when the unit is missing or a command was not sent.
 */
#include "cli/setsequence.h"

#include "app/workspace.h"
#include "cli/clioutput.h"
#include "cli/clireport.h"
#include "cli/unitpicker.h"
#include "network/unitrole.h"

#include <QTimer>

using namespace Qt::StringLiterals;

SetSequence::SetSequence(const CliOptions &options, Workspace &workspace, CliOutput &output,
                         CliReport &report, UnitPicker &units, QObject *parent)
    : QObject(parent), m_options(options), m_workspace(workspace), m_output(output),
      m_report(report), m_units(units)
{
}

void SetSequence::begin()
{
    if (m_options.role)
        m_steps.append(Step::Role);
    if (m_options.ipAddress)
        m_steps.append(Step::IpAddress);
    if (m_options.name)
        m_steps.append(Step::Name);
    // Connected once for the whole sequence, so every step's settlement comes here.
    connect(&m_workspace.commandConfirmation(), &CommandConfirmation::settled, this,
            [this](const QStringList &findings) {
                // Once any step has had findings, the whole run stays unconfirmed.
                m_unconfirmed = m_unconfirmed || !findings.isEmpty();
                // The command's own discovery has been answered; the next step finds the
                // unit where it now is.
                QTimer::singleShot(m_options.waitSeconds * 1000, this, &SetSequence::nextStep);
            });
}

void SetSequence::nextStep()
{
    if (m_steps.isEmpty()) {
        m_report.setConfirmed(!m_unconfirmed);
        emit finished(m_unconfirmed ? 1 : 0);
        return;
    }
    // Looked up again for each step, because the step before may have moved the unit to another
    // role or row.
    const std::optional<std::pair<int, int>> found = m_units.findUnit(m_options.unitMac);
    if (!found) {
        m_output.message(u"No unit with the MAC address %1 answered the discovery"_s.arg(
            QString::fromLatin1(m_options.unitMac.toHex(' ').toUpper())));
        emit finished(1);
        return;
    }
    const auto [role, row] = *found;
    m_workspace.links().disconnectUnits();
    m_workspace.deviceTable().select(role, row);
    UnitSetup &setup = m_workspace.unitSetup();
    const Step step = m_steps.takeFirst();
    switch (step) {
    case Step::Role: {
        const bool master = *m_options.role == unitrole::name(Role::Master);
        // Role 0 is the master row list. When the unit already holds the role asked for, nothing
        // is sent and the next step follows at once, without a wait.
        if (master == (role == 0)) {
            m_output.message(u"The unit is the %1 already"_s.arg(unitrole::name(role)));
            return nextStep();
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
        emit finished(1);
}
