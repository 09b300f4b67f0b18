/*
 * Lists "none" at row 0 with the machine's ports after it, and hands V2Serial the port index row -
 * 1, so "none" opens no port. A choice is saved under settingsKey, and open() matches the saved
 * text against the rows, ignoring case.
 */
#include "serial/portchooser.h"

#include "platform/serialportlist.h"
#include "serial/v2serial.h"
#include "settings/configstore.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

PortChooser::PortChooser(SerialPortList &ports, ConfigStore &config, V2Serial &serial,
                         QObject *parent)
    : QObject(parent), m_ports(ports), m_config(config), m_serial(serial)
{
    // A lost port shows as "none"; the saved choice stays, so that the next start tries
    // the port again.
    connect(&m_serial, &V2Serial::stopped, this, [this] {
        m_selected = m_rows.isEmpty() ? -1 : 0;
        emit changed();
    });
}

void PortChooser::refresh()
{
    m_rows = QStringList{u"none"_s} + m_ports.portNames();
    m_selected = -1;
    emit changed();
}

void PortChooser::open()
{
    refresh();
    const QString saved = m_config.getstring(QString::fromLatin1(settingsKey));
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).compare(saved, Qt::CaseInsensitive) == 0) {
            m_selected = row;
            emit changed();
            // Row 0 passes -1, so a saved "none" selects that row and leaves every port closed.
            m_serial.portopen(row - 1);
            return;
        }
    }
}

void PortChooser::choose(int row)
{
    if (row < 0 || row >= m_rows.size())
        throw std::out_of_range("serial port row " + std::to_string(row));
    m_selected = row;
    // Choosing "none" saves "none" as well, so the next open() selects row 0 rather than leaving
    // the selection at -1.
    m_config.putconfig(QString::fromLatin1(settingsKey), m_rows.at(row));
    emit changed();
    m_serial.portopen(row - 1);
}
