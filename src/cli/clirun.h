#pragma once

#include "cli/clioptions.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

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
    enum class Step { Role, IpAddress, Name };

    void check();
    void discover();
    void write();
    void read();
    void set();

    bool loadLayout();
    void discoverThen(const std::function<void()> &next);
    bool chooseInterface();
    void printUnits();
    // Selects the unit of `role` (0 master, 1 slave) at `address`, or the only one that
    // answered; false, after a message, when there is none to take or several.
    bool selectUnit(int role, const std::optional<QString> &address, bool required);
    void afterTransfer(const std::function<void(bool completed)> &next);
    void showProgress();
    void verifyThenFinish();
    std::optional<std::pair<int, int>> findUnit() const;
    void nextSetStep();
    void finish(int status);

    CliOptions m_options;
    Workspace &m_workspace;
    CliOutput &m_output;
    const NetworkInterfaceList &m_interfaces;
    const SerialPortList &m_serialPorts;
    QTimer m_progress;
    QList<Step> m_steps;
    bool m_unconfirmed = false;
    bool m_finished = false;
};
