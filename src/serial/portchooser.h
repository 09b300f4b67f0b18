#pragma once

#include <QObject>
#include <QStringList>

class ConfigStore;
class SerialPortList;
class V2Serial;

// The choice of the serial port: "none" and then the machine's ports, the choice kept
// in the settings and reopened at start.
class PortChooser final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PortChooser)

public:
    // The settings key; the chooser belongs to no group of controls.
    static constexpr auto settingsKey = "serport-1";

    PortChooser(SerialPortList &ports, ConfigStore &config, V2Serial &serial,
                QObject *parent = nullptr);

    QStringList rows() const { return m_rows; }
    // The chosen row, or -1.
    int selectedRow() const { return m_selected; }

    // "none" and the ports the machine has now; no row stays chosen, an open port
    // stays open.
    void refresh();
    // The chooser's opening: reopens the port saved in the settings, if it is there.
    void open();
    // The user's choice of row `row`.
    void choose(int row);

signals:
    void changed();

private:
    SerialPortList &m_ports;
    ConfigStore &m_config;
    V2Serial &m_serial;
    QStringList m_rows;
    int m_selected = -1;
};
