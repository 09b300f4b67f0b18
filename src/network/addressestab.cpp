/*
 * Builds the Master/Slave IP tab: one row per unit, with unit 0 as master and unit 1 as slave,
 * each holding an address field, a Set IP key and a key that offers the other role. A names row
 * and a help text follow. Each key forwards to UnitSetup through faults.guard, reading its field
 * only when clicked. DeviceTable's selectionChanged reloads a unit's address field, and
 * holdForTransfer disables every sending key while a transfer runs.
 */
#include "network/addressestab.h"

#include "network/commswidgets.h"
#include "network/devicetable.h"
#include "network/unitsetup.h"
#include "platform/faultguard.h"
#include "widgets/namedgroupbox.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

AddressesTab::AddressesTab(DeviceTable &table, UnitSetup &setup, FaultGuard &faults,
                           QWidget *parent)
    : QWidget(parent), m_table(table), m_setup(setup)
{
    auto *layout = new QVBoxLayout(this);
    const std::array<QString, 2> groups{u"Master IP Address"_s, u"Slave IP Address"_s};
    // Each lambda below captures its own copy of unit, so row 0's keys always act on unit 0 and
    // row 1's keys on unit 1.
    for (std::size_t unit = 0; unit < 2; ++unit) {
        auto *group = newNamedGroupBox(groups[unit], this);
        auto *groupLayout = new QHBoxLayout(group);
        // The field starts with the table's address for this unit. showAddress overwrites it later
        // on each selection change.
        m_msipaddr[unit] = new QLineEdit(m_table.msipaddr(int(unit)), group);
        m_msipaddr[unit]->setObjectName(u"msipaddr-"_s + QString::number(unit));
        m_msipaddr[unit]->setAccessibleName(groups[unit]);
        m_ksetip[unit] = newCommsButton(u"Set IP"_s, u"ksetip-"_s + QString::number(unit), group);
        // The caption offers the opposite of the row's role: unit 0 gets "Make Slave" and unit 1
        // gets "Make Master".
        m_kmasterslave[unit] = newCommsButton(unit == 0 ? u"Make Slave"_s : u"Make Master"_s,
                                              u"kmasterslave-"_s + QString::number(unit), group);
        groupLayout->addWidget(m_msipaddr[unit], 1);
        groupLayout->addWidget(m_ksetip[unit]);
        // Only unit 1's row gets the Slave key, placed between its Set IP key and its role key.
        if (unit == 1) {
            m_kslave = newCommsButton(u"Slave"_s, u"kslave"_s, group);
            groupLayout->addWidget(m_kslave);
            // Tab follows the keys as they stand.
            setTabOrder(m_kslave, m_kmasterslave[unit]);
        }
        groupLayout->addWidget(m_kmasterslave[unit]);
        layout->addWidget(group);
        // The field's text is read at click time, so any edit made since the last selection is
        // what gets sent.
        connect(m_ksetip[unit], &QPushButton::clicked, &m_setup, faults.guard([this, unit] {
            m_setup.ksetip(int(unit), m_msipaddr[unit]->text());
        }));
        connect(m_kmasterslave[unit], &QPushButton::clicked, &m_setup,
                faults.guard([this, unit] { m_setup.kmasterslave(int(unit)); }));
    }
    // m_kslave exists only after the loop's second pass, so this connection has to follow the
    // loop.
    connect(m_kslave, &QPushButton::clicked, &m_setup, faults.guard(&m_setup, &UnitSetup::kslave));

    auto *names = newNamedGroupBox(u"Set Unit Names"_s, this);
    auto *namesLayout = new QHBoxLayout(names);
    // The field starts from UnitSetup's initial name rather than from the table.
    m_unitname = new QLineEdit(QString::fromLatin1(UnitSetup::initialUnitName), names);
    m_unitname->setObjectName(u"unitname"_s);
    m_unitname->setAccessibleName(u"Unit name"_s);
    m_ksetname = newCommsButton(u"Set Names"_s, u"ksetname-0"_s, names);
    namesLayout->addWidget(m_unitname, 1);
    namesLayout->addWidget(m_ksetname);
    layout->addWidget(names);
    connect(m_ksetname, &QPushButton::clicked, &m_setup,
            faults.guard([this] { m_setup.ksetname(m_unitname->text()); }));

    // The first help line names the text for assistive technology. The stretch of 1 gives it all
    // the height the rows leave over.
    layout->addWidget(
        newHelpText({u"Set IP"_s,
                     u"If there is no DHCP Server the IP Address of the DU-1z2/2/3 can be set "
                     "from this page."_s,
                     QString(), u"Make Master/Slave"_s,
                     u"Any connected unit may be changed to master or slave from this page"_s,
                     QString(), u"Set Names"_s,
                     u"Set the name for Master and Slave, initially \"ZAvudorez\", 9 characters "
                     "maximum."_s},
                    u"TextArea1"_s, this),
        1);

    // Changing the selection reloads that unit's field, which discards any address typed there and
    // not yet sent.
    connect(&m_table, &DeviceTable::selectionChanged, this,
            faults.guard(this, &AddressesTab::showAddress));
}

void AddressesTab::holdForTransfer(bool running)
{
    // Only the six keys are disabled; the two address fields and the name field stay editable
    // during a transfer.
    const QList<QWidget *> controls{m_kslave,          m_ksetname,  m_ksetip[0],
                                    m_kmasterslave[0], m_ksetip[1], m_kmasterslave[1]};
    for (QWidget *control : controls)
        control->setEnabled(!running);
}

void AddressesTab::showAddress(int unit)
{
    // at() throws std::out_of_range for any unit other than 0 or 1.
    m_msipaddr.at(std::size_t(unit))->setText(m_table.msipaddr(unit));
}
