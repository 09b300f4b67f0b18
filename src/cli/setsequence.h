#pragma once

#include "cli/clioptions.h"

#include <QList>
#include <QObject>

class CliOutput;
class CliReport;
class UnitPicker;
class Workspace;

// "set": the role, the address and the name the options ask for, one step at a time,
// each sent to the unit with the MAC address asked for wherever the discovery after the
// step before finds it, and each confirmed.
class SetSequence final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SetSequence)

public:
    SetSequence(const CliOptions &options, Workspace &workspace, CliOutput &output,
                CliReport &report, UnitPicker &units, QObject *parent = nullptr);

    // Takes the steps from the options; nextStep() sends the first.
    void begin();
    // Sends the next step, or reports and finishes when none is left.
    void nextStep();

signals:
    void finished(int status);

private:
    enum class Step { Role, IpAddress, Name };

    const CliOptions &m_options;
    Workspace &m_workspace;
    CliOutput &m_output;
    CliReport &m_report;
    UnitPicker &m_units;
    QList<Step> m_steps;
    bool m_unconfirmed = false;
};
