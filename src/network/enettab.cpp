/*
 * Builds the network tab's widgets and wires them to the interface menu and the device table,
 * which hold the state; the tab only shows it. User actions go straight to InterfaceMenu or
 * DeviceTable through the fault guard: choosing an interface, scanning, Discover, and clicks or
 * key presses in a unit list. The changed, selectionChanged and highlightedRowChanged signals come
 * back to redraw the address, the selection labels, the indicators and the list highlight. After
 * wiring, the constructor draws everything once, because no signal has yet fired for the state the
 * models already hold.
 */
#include "network/enettab.h"

#include "network/commswidgets.h"
#include "network/devicelinks.h"
#include "network/devicetable.h"
#include "network/interfacemenu.h"
#include "network/unitrole.h"
#include "platform/faultguard.h"
#include "widgets/choicemenu.h"
#include "widgets/namedgroupbox.h"
#include "widgets/roundindicator.h"
#include "widgets/zrlistbox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Fill colours for a unit's round indicator: green when the table reports the unit's indicator as
// green, white otherwise.
const QColor connectedColour(0x00, 0xFF, 0x00);
const QColor idleColour(0xFF, 0xFF, 0xFF);

// A wrapped label whose height does not follow its width. In a scrolling window a
// height that follows the width makes the content take its full preferred height, so
// that it scrolls at every size.
class SelectionLabel final : public QLabel
{
public:
    using QLabel::QLabel;
    bool hasHeightForWidth() const override { return false; }
};

} // namespace

// The table and interface menu are kept for later redraws and handlers; links is used only here,
// to show its log model.
EnetTab::EnetTab(DeviceLinks &links, DeviceTable &table, InterfaceMenu &interfaces,
                 FaultGuard &faults, QWidget *parent)
    : QWidget(parent), m_table(table), m_interfaces(interfaces)
{
    auto *computer = newNamedGroupBox(u"Computer Address - Network interface"_s, this);
    m_localaddress = new QLabel(u"Default"_s, computer);
    m_localaddress->setObjectName(u"localaddress"_s);
    m_localaddress->setTextFormat(Qt::PlainText);
    m_localaddress->setMinimumWidth(110);
    m_net = new ChoiceMenu(computer);
    m_net->setObjectName(u"net"_s);
    m_net->setAccessibleName(u"Network interface"_s);
    m_scan = newCommsButton(u"refresh"_s, u"scan"_s, computer);
    auto *computerLayout = new QHBoxLayout(computer);
    computerLayout->addWidget(m_localaddress);
    computerLayout->addWidget(m_net);
    computerLayout->addWidget(m_scan);
    // Discover sits outside the computer group, beside it at its natural width in the top row.
    m_ksend = newCommsButton(u"Discover"_s, u"ksend"_s, this);

    auto *selected = newNamedGroupBox(u"Selected Devices"_s, this);
    auto *selectedLayout = new QGridLayout(selected);
    // Index 0 is the master row and index 1 the slave row, matching the lbmaster and lbslave lists
    // below; the same index serves as grid row and unit number.
    for (std::size_t unit = 0; unit < 2; ++unit) {
        m_oval1[unit] = new RoundIndicator(selected);
        m_oval1[unit]->setObjectName(u"Oval1-"_s + QString::number(unit));
        m_kselected[unit] = new SelectionLabel(selected);
        m_kselected[unit]->setObjectName(u"kselected-"_s + QString::number(unit));
        m_kselected[unit]->setTextFormat(Qt::PlainText);
        m_kselected[unit]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // A selection text runs longer than the window is wide.
        m_kselected[unit]->setWordWrap(true);
        selectedLayout->addWidget(new QLabel(unitrole::caption(int(unit)), selected), int(unit), 0);
        selectedLayout->addWidget(m_oval1[unit], int(unit), 1);
        selectedLayout->addWidget(m_kselected[unit], int(unit), 2);
    }
    // Only the text column stretches, so the caption and indicator keep their natural width and
    // the wrapped selection text takes the rest.
    selectedLayout->setColumnStretch(2, 1);

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(computer, 1);
    top->addWidget(m_ksend);
    layout->addLayout(top);
    layout->addWidget(selected);
    for (std::size_t unit = 0; unit < 2; ++unit) {
        auto *list = new ZrListBox(this);
        list->setObjectName(unit == 0 ? u"lbmaster"_s : u"lbslave"_s);
        list->setAccessibleName(unitrole::caption(int(unit)) + u" units"_s);
        list->horizontalHeader()->setAccessibleName(unitrole::caption(int(unit)) +
                                                    u" unit headings"_s);
        // The view shows the table's own model for this unit, so rows that discovery adds appear
        // without the tab doing anything.
        list->setModel(&m_table.list(int(unit)));
        list->setColumnWidths(QString::fromLatin1(DeviceListModel::columnWidths));
        // The columns are wider together than the window: the rest is a scroll away.
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_lists[unit] = list;
        auto *caption = new QLabel(unitrole::caption(int(unit)), this);
        caption->setBuddy(list);
        layout->addWidget(caption);
        // The two lists and the log each get stretch 1, so they share the spare height equally.
        layout->addWidget(list, 1);
    }
    m_lbv2udp = new QListView(this);
    m_lbv2udp->setObjectName(u"lbv2udp"_s);
    m_lbv2udp->setAccessibleName(u"Communications log"_s);
    m_lbv2udp->setModel(&links.log());
    // Uniform item sizes let the view skip measuring each log line, which keeps a long log cheap
    // to scroll.
    m_lbv2udp->setUniformItemSizes(true);
    m_lbv2udp->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *logCaption = new QLabel(u"Communications"_s, this);
    logCaption->setBuddy(m_lbv2udp);
    layout->addWidget(logCaption);
    layout->addWidget(m_lbv2udp, 1);

    // Wiring comes first; the three draws then fill the menu, the address and both selection rows
    // from the models' current state.
    connectControls(faults);
    showInterfaces();
    showSelection(0);
    showSelection(1);
}

// Every handler is wrapped in faults.guard; InterfaceMenu::choose, for one, throws for a row the
// menu lacks.
void EnetTab::connectControls(FaultGuard &faults)
{
    connect(m_net, &ChoiceMenu::chosen, &m_interfaces,
            faults.guard(&m_interfaces, &InterfaceMenu::choose));
    // Scan only lists the interfaces again; the socket is rebound only by a choice in the menu.
    connect(m_scan, &QPushButton::clicked, &m_interfaces,
            faults.guard(&m_interfaces, &InterfaceMenu::refresh));
    connect(&m_interfaces, &InterfaceMenu::changed, this,
            faults.guard(this, &EnetTab::showInterfaces));
    connect(m_ksend, &QPushButton::clicked, &m_table,
            faults.guard(&m_table, &DeviceTable::discover));
    // The table names the unit whose selection changed, so only that row's label and indicator are
    // redrawn.
    connect(&m_table, &DeviceTable::selectionChanged, this,
            faults.guard(this, &EnetTab::showSelection));
    for (std::size_t unit = 0; unit < 2; ++unit) {
        ZrListBox *list = m_lists[unit];
        // The unit is captured by value so each list's handler keeps its own index; one handler
        // serves both a mouse click and a key press on a cell, so both select the same way.
        const auto clicked = faults.guard([this, unit](const QModelIndex &index) {
            m_table.cellClicked(int(unit), index.row(), index.column());
        });
        connect(list, &QAbstractItemView::clicked, this, clicked);
        connect(list, &ZrListBox::cellKeyPressed, this, clicked);
        // The model, not the view, decides the highlight: a negative row such as -1 clears the
        // selection, and row 3 selects the fourth row.
        connect(&m_table.list(int(unit)), &DeviceListModel::highlightedRowChanged, list,
                faults.guard([list](int row) {
                    if (row < 0)
                        list->clearSelection();
                    else
                        list->selectRow(row);
                }));
    }
}

// While running is true, Discover and both lists are disabled, and they are enabled again when it
// is false; the interface menu, Scan and the log stay usable throughout.
void EnetTab::holdForTransfer(bool running)
{
    const QList<QWidget *> controls{m_ksend, m_lists[0], m_lists[1]};
    for (QWidget *control : controls)
        control->setEnabled(!running);
}

// After a refresh that no longer lists the interface in use, selectedRow is -1, and it is passed
// to the menu as it is.
void EnetTab::showInterfaces()
{
    m_net->setRows(m_interfaces.rows(), m_interfaces.selectedRow());
    m_localaddress->setText(m_interfaces.localaddress());
}

// A unit other than 0 or 1 throws std::out_of_range from the arrays' at().
void EnetTab::showSelection(int unit)
{
    const auto index = std::size_t(unit);
    m_kselected.at(index)->setText(m_table.kselected(unit));
    m_oval1.at(index)->setFillColor(m_table.indicatorGreen(unit) ? connectedColour : idleColour);
}
