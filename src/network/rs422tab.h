#pragma once

#include <QWidget>

class ChoiceMenu;
class FaultGuard;
class PortChooser;
class QPushButton;

// The "RS422" tab: the serial port, chosen only from the settings in normal use.
class Rs422Tab final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Rs422Tab)

public:
    Rs422Tab(PortChooser &ports, FaultGuard &faults, QWidget *parent = nullptr);

    ChoiceMenu &portselect1() { return *m_portselect1; }
    QPushButton &krefresh() { return *m_krefresh; }

private:
    void showPorts();

    PortChooser &m_ports;
    ChoiceMenu *m_portselect1 = nullptr;
    QPushButton *m_krefresh = nullptr;
};
