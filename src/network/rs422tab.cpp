/*
 * Shows the serial port of the "RS422" tab as a menu, disabled in normal use, next to a Refresh
 * button, all kept in step with a shared PortChooser. A chosen row goes to PortChooser::choose and
 * a click goes to PortChooser::refresh. Each time the chooser signals changed, showPorts refills
 * the menu from its rows and selected row. Every connection passes through faults.guard.
 */
#include "network/rs422tab.h"

#include "network/commswidgets.h"
#include "platform/faultguard.h"
#include "serial/portchooser.h"
#include "widgets/choicemenu.h"
#include "widgets/namedgroupbox.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

Rs422Tab::Rs422Tab(PortChooser &ports, FaultGuard &faults, QWidget *parent)
    : QWidget(parent), m_ports(ports)
{
    auto *group = newNamedGroupBox(u"RS-422 Port Disabled use ENet!"_s, this);
    m_portselect1 = new ChoiceMenu(group);
    m_portselect1->setObjectName(u"portselect1"_s);
    m_portselect1->setAccessibleName(u"Serial port"_s);
    // In normal use the port comes only from the choice saved in the settings.
    m_portselect1->setEnabled(false);
    m_krefresh = newCommsButton(u"Refresh"_s, u"krefresh"_s, group);
    auto *groupLayout = new QHBoxLayout(group);
    groupLayout->addWidget(m_portselect1, 1);
    groupLayout->addWidget(m_krefresh);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch(1);

    connect(m_portselect1, &ChoiceMenu::chosen, &m_ports,
            faults.guard(&m_ports, &PortChooser::choose));
    connect(m_krefresh, &QPushButton::clicked, &m_ports,
            faults.guard(&m_ports, &PortChooser::refresh));
    // The chooser refreshes the menu itself, so a choice or refresh made elsewhere shows here too.
    connect(&m_ports, &PortChooser::changed, this, faults.guard(this, &Rs422Tab::showPorts));
    // Fills the menu once now, because changed only fires on later changes.
    showPorts();
}

void Rs422Tab::showPorts()
{
    m_portselect1->setRows(m_ports.rows(), m_ports.selectedRow());
}
