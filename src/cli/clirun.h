#pragma once

#include "cli/clioptions.h"
#include "cli/clireport.h"
#include "cli/setsequence.h"
#include "cli/unitpicker.h"

#include <QObject>
#include <QTimer>

#include <functional>

class CliOutput;
class NetworkInterfaceList;
class SerialPortList;
class Workspace;

// One command of vk-layout-cli, run on the program's own logic: the same discovery,
// selection, transfer, verify and unit commands as the windows use.
class CliRun final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CliRun)

public:
    CliRun(const CliOptions &options, Workspace &workspace, CliOutput &output,
           const NetworkInterfaceList &interfaces, const SerialPortList &serialPorts,
           QObject *parent = nullptr);

    // Starts the command; finished() tells its exit status.
    void start();

signals:
    void finished(int status);

private:
    void check();
    void discover();
    void write();
    void read();
    void set();

    bool writeLog();
    bool writeCapture();
    bool loadLayout();
    void discoverThen(const std::function<void()> &next);
    bool chooseInterface();
    void afterTransfer(const std::function<void(bool completed)> &next);
    void verifyThenFinish();
    void finish(int status);

    CliOptions m_options;
    Workspace &m_workspace;
    CliOutput &m_output;
    const NetworkInterfaceList &m_interfaces;
    const SerialPortList &m_serialPorts;
    CliReport m_report;
    UnitPicker m_units;
    SetSequence m_setSequence;
    QTimer m_progress;
    bool m_finished = false;
};
