#include "network/communicationswindow.h"

#include "network/devicelinks.h"
#include "network/devicetable.h"
#include "network/interfacemenu.h"
#include "network/unitrole.h"
#include "network/unitsetup.h"
#include "platform/faultguard.h"
#include "protocol/deviceprotocol.h"
#include "serial/portchooser.h"
#include "widgets/choicemenu.h"
#include "widgets/closekey.h"
#include "widgets/namedgroupbox.h"
#include "widgets/roundindicator.h"
#include "widgets/zrkey.h"
#include "widgets/zrlistbox.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QColor connectedColour(0x00, 0xFF, 0x00);
const QColor idleColour(0xFF, 0xFF, 0xFF);

QPushButton *newButton(const QString &caption, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

QPlainTextEdit *newHelpText(const QStringList &lines, const QString &name, QWidget *parent)
{
    auto *text = new QPlainTextEdit(parent);
    text->setObjectName(name);
    text->setAccessibleName(lines.value(0));
    text->setReadOnly(true);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text->setPlainText(lines.join(u'\n'));
    return text;
}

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

CommunicationsWindow::CommunicationsWindow(const Parts &parts, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_parts(parts)
{
    setObjectName(u"prefw"_s);
    setWindowTitle(u"Communications"_s);
    setMinimumSize(64, 64);
    resize(defaultWidth, defaultHeight);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(u"TabPanel1"_s);
    m_tabs->addTab(buildEnetTab(), u"ENet"_s);
    m_tabs->addTab(buildAddressesTab(), u"Master/Slave IP"_s);
    m_tabs->addTab(buildConfigTab(), u"Config"_s);
    m_tabs->addTab(buildRs422Tab(), u"RS422"_s);
    m_tabs->addTab(buildHelpTab(), u"Help"_s);

    m_corerev = new QLabel(u"?.?"_s, this);
    m_corerev->setObjectName(u"corerev"_s);
    m_corerev->setTextFormat(Qt::PlainText);
    auto *coredate = new QLabel(u"?\\?\\?"_s, this);
    coredate->setObjectName(u"coredate"_s);
    m_clear = newButton(u"Clear"_s, u"BevelButton4"_s, this);
    m_hide = newButton(u"Hide"_s, u"BevelButton1"_s, this);

    // Below the size the controls need, the window scrolls instead of squeezing them
    // over one another.
    auto *content = new QWidget;
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(u"prefwScroll"_s);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    auto *layout = new QVBoxLayout(content);
    layout->addWidget(m_tabs, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(u"S/W Revision"_s, this));
    bottom->addWidget(m_corerev);
    bottom->addSpacing(12);
    bottom->addWidget(new QLabel(u"S/W Date yy\\mm\\dd"_s, this));
    bottom->addWidget(coredate);
    bottom->addStretch(1);
    bottom->addWidget(m_clear);
    bottom->addWidget(m_hide);
    layout->addLayout(bottom);
    scroll->setWidget(content);

    FaultGuard &faults = m_parts.faults;
    connect(m_clear, &QPushButton::clicked, this,
            faults.guard([this] { m_parts.links.log().clear(); }));
    connect(m_hide, &QPushButton::clicked, this, &QWidget::hide);
    setCloseKey(this, m_hide);
    connect(&m_parts.protocol, &DeviceProtocol::coreRevisionReported, m_corerev, &QLabel::setText);
    connect(&m_parts.setup, &UnitSetup::enetTabRequested, m_tabs,
            [this] { m_tabs->setCurrentIndex(0); });
    connect(&m_parts.links, &DeviceLinks::transferRunningChanged, this,
            faults.guard(this, &CommunicationsWindow::showTransferRunning));
    showTransferRunning(m_parts.links.transferRunning());
}

// While a layout transfer runs, whatever would send between its messages or change the
// units it writes to waits.
void CommunicationsWindow::showTransferRunning(bool running)
{
    std::vector<QWidget *> controls{m_ksend, m_kslave, m_ksetname, m_lists[0], m_lists[1]};
    for (std::size_t unit = 0; unit < 2; ++unit) {
        controls.push_back(m_ksetip[unit]);
        controls.push_back(m_kmasterslave[unit]);
    }
    for (const std::vector<ZrKey *> &keys : m_optionKeys)
        controls.insert(controls.end(), keys.cbegin(), keys.cend());
    for (QWidget *control : controls)
        control->setEnabled(!running);
}

QWidget *CommunicationsWindow::buildEnetTab()
{
    auto *tab = new QWidget;
    FaultGuard &faults = m_parts.faults;

    auto *computer = newNamedGroupBox(u"Computer Address - Network interface"_s, tab);
    m_localaddress = new QLabel(u"Default"_s, computer);
    m_localaddress->setObjectName(u"localaddress"_s);
    m_localaddress->setTextFormat(Qt::PlainText);
    m_localaddress->setMinimumWidth(110);
    m_net = new ChoiceMenu(computer);
    m_net->setObjectName(u"net"_s);
    m_net->setAccessibleName(u"Network interface"_s);
    m_scan = newButton(u"refresh"_s, u"scan"_s, computer);
    auto *computerLayout = new QHBoxLayout(computer);
    computerLayout->addWidget(m_localaddress);
    computerLayout->addWidget(m_net);
    computerLayout->addWidget(m_scan);
    m_ksend = newButton(u"Discover"_s, u"ksend"_s, tab);

    auto *selected = newNamedGroupBox(u"Selected Devices"_s, tab);
    auto *selectedLayout = new QGridLayout(selected);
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
    selectedLayout->setColumnStretch(2, 1);

    auto *layout = new QVBoxLayout(tab);
    auto *top = new QHBoxLayout;
    top->addWidget(computer, 1);
    top->addWidget(m_ksend);
    layout->addLayout(top);
    layout->addWidget(selected);
    for (std::size_t unit = 0; unit < 2; ++unit) {
        auto *list = new ZrListBox(tab);
        list->setObjectName(unit == 0 ? u"lbmaster"_s : u"lbslave"_s);
        list->setAccessibleName(unitrole::caption(int(unit)) + u" units"_s);
        list->horizontalHeader()->setAccessibleName(unitrole::caption(int(unit)) +
                                                    u" unit headings"_s);
        list->setModel(&m_parts.table.list(int(unit)));
        list->setColumnWidths(QString::fromLatin1(DeviceListModel::columnWidths));
        // The columns are wider together than the window: the rest is a scroll away.
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_lists[unit] = list;
        auto *caption = new QLabel(unitrole::caption(int(unit)), tab);
        caption->setBuddy(list);
        layout->addWidget(caption);
        layout->addWidget(list, 1);
    }
    m_lbv2udp = new QListView(tab);
    m_lbv2udp->setObjectName(u"lbv2udp"_s);
    m_lbv2udp->setAccessibleName(u"Communications log"_s);
    m_lbv2udp->setModel(&m_parts.links.log());
    m_lbv2udp->setUniformItemSizes(true);
    m_lbv2udp->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *logCaption = new QLabel(u"Communications"_s, tab);
    logCaption->setBuddy(m_lbv2udp);
    layout->addWidget(logCaption);
    layout->addWidget(m_lbv2udp, 1);

    InterfaceMenu &interfaces = m_parts.interfaces;
    connect(m_net, &ChoiceMenu::chosen, &interfaces,
            faults.guard(&interfaces, &InterfaceMenu::choose));
    connect(m_scan, &QPushButton::clicked, &interfaces,
            faults.guard(&interfaces, &InterfaceMenu::refresh));
    connect(&interfaces, &InterfaceMenu::changed, this,
            faults.guard(this, &CommunicationsWindow::showInterfaces));
    DeviceTable &table = m_parts.table;
    connect(m_ksend, &QPushButton::clicked, &table, faults.guard(&table, &DeviceTable::discover));
    connect(&table, &DeviceTable::selectionChanged, this,
            faults.guard(this, &CommunicationsWindow::showSelection));
    for (std::size_t unit = 0; unit < 2; ++unit) {
        ZrListBox *list = m_lists[unit];
        const auto clicked = faults.guard([this, unit](const QModelIndex &index) {
            m_parts.table.cellClicked(int(unit), index.row(), index.column());
        });
        connect(list, &QAbstractItemView::clicked, this, clicked);
        connect(list, &ZrListBox::cellKeyPressed, this, clicked);
        connect(&table.list(int(unit)), &DeviceListModel::highlightedRowChanged, list,
                faults.guard([list](int row) {
                    if (row < 0)
                        list->clearSelection();
                    else
                        list->selectRow(row);
                }));
    }
    showInterfaces();
    showSelection(0);
    showSelection(1);
    return tab;
}

QWidget *CommunicationsWindow::buildAddressesTab()
{
    auto *tab = new QWidget;
    FaultGuard &faults = m_parts.faults;
    UnitSetup &setup = m_parts.setup;
    auto *layout = new QVBoxLayout(tab);
    const std::array<QString, 2> groups{u"Master IP Address"_s, u"Slave IP Address"_s};
    for (std::size_t unit = 0; unit < 2; ++unit) {
        auto *group = newNamedGroupBox(groups[unit], tab);
        auto *groupLayout = new QHBoxLayout(group);
        m_msipaddr[unit] = new QLineEdit(m_parts.table.msipaddr(int(unit)), group);
        m_msipaddr[unit]->setObjectName(u"msipaddr-"_s + QString::number(unit));
        m_msipaddr[unit]->setAccessibleName(groups[unit]);
        m_ksetip[unit] = newButton(u"Set IP"_s, u"ksetip-"_s + QString::number(unit), group);
        m_kmasterslave[unit] = newButton(unit == 0 ? u"Make Slave"_s : u"Make Master"_s,
                                         u"kmasterslave-"_s + QString::number(unit), group);
        groupLayout->addWidget(m_msipaddr[unit], 1);
        groupLayout->addWidget(m_ksetip[unit]);
        if (unit == 1) {
            m_kslave = newButton(u"Slave"_s, u"kslave"_s, group);
            groupLayout->addWidget(m_kslave);
            // Tab follows the keys as they stand.
            setTabOrder(m_kslave, m_kmasterslave[unit]);
        }
        groupLayout->addWidget(m_kmasterslave[unit]);
        layout->addWidget(group);
        connect(m_ksetip[unit], &QPushButton::clicked, &setup, faults.guard([this, unit] {
            m_parts.setup.ksetip(int(unit), m_msipaddr[unit]->text());
        }));
        connect(m_kmasterslave[unit], &QPushButton::clicked, &setup,
                faults.guard([this, unit] { m_parts.setup.kmasterslave(int(unit)); }));
    }
    connect(m_kslave, &QPushButton::clicked, &setup, faults.guard(&setup, &UnitSetup::kslave));

    auto *names = newNamedGroupBox(u"Set Unit Names"_s, tab);
    auto *namesLayout = new QHBoxLayout(names);
    m_unitname = new QLineEdit(QString::fromLatin1(UnitSetup::initialUnitName), names);
    m_unitname->setObjectName(u"unitname"_s);
    m_unitname->setAccessibleName(u"Unit name"_s);
    m_ksetname = newButton(u"Set Names"_s, u"ksetname-0"_s, names);
    namesLayout->addWidget(m_unitname, 1);
    namesLayout->addWidget(m_ksetname);
    layout->addWidget(names);
    connect(m_ksetname, &QPushButton::clicked, &setup,
            faults.guard([this] { m_parts.setup.ksetname(m_unitname->text()); }));

    layout->addWidget(
        newHelpText({u"Set IP"_s,
                     u"If there is no DHCP Server the IP Address of the DU-1z2/2/3 can be set "
                     "from this page."_s,
                     QString(), u"Make Master/Slave"_s,
                     u"Any connected unit may be changed to master or slave from this page"_s,
                     QString(), u"Set Names"_s,
                     u"Set the name for Master and Slave, initially \"ZAvudorez\", 9 characters "
                     "maximum."_s},
                    u"TextArea1"_s, tab),
        1);
    return tab;
}

QWidget *CommunicationsWindow::buildConfigTab()
{
    auto *tab = new QWidget;
    FaultGuard &faults = m_parts.faults;
    auto *layout = new QVBoxLayout(tab);
    for (int group = 0; group < UnitSetup::optionGroupCount; ++group) {
        const UnitSetup::OptionGroup &options = UnitSetup::optionGroups[std::size_t(group)];
        auto *box = newNamedGroupBox(QString::fromUtf16(options.caption), tab);
        auto *boxLayout = new QHBoxLayout(box);
        std::vector<ZrKey *> keys;
        for (int index = 0; index < options.keyCount; ++index) {
            auto *key =
                new ZrKey(m_parts.config, QString::fromUtf16(options.controlName), index, box);
            key->setObjectName(QString::fromUtf16(options.controlName) + u'-' +
                               QString::number(index));
            key->setLitColor(QColor(0x80, 0xFF, 0x80));
            key->setOffColor(QColor(0x24, 0x4F, 0x6E));
            const QString caption = QString::fromUtf16(options.keyCaptions[std::size_t(index)]);
            // Wide enough for the caption in the keys' own font.
            const QFontMetrics captionMetrics(QFont(QString::fromLatin1(ZrKey::textfont), 12));
            key->setMinimumSize(std::max(90, captionMetrics.horizontalAdvance(caption) + 24), 28);
            boxLayout->addWidget(key);
            connect(key, &ZrKey::open1, key,
                    faults.guard([key, caption] { key->setcaption(caption); }));
            connect(key, &ZrKey::action, &m_parts.setup, faults.guard([this, group, index] {
                m_parts.setup.pressOption(group, index);
            }));
            key->open();
            keys.push_back(key);
        }
        boxLayout->addStretch(1);
        layout->addWidget(box);
        m_optionKeys.push_back(std::move(keys));
    }
    layout->addStretch(1);
    connect(&m_parts.setup, &UnitSetup::optionLitChanged, this,
            faults.guard([this](int group, int lit) {
                const std::vector<ZrKey *> &keys = m_optionKeys.at(std::size_t(group));
                for (std::size_t key = 0; key < keys.size(); ++key)
                    keys[key]->setlit(int(key) == lit);
            }));
    return tab;
}

ZrKey &CommunicationsWindow::optionKey(int group, int key)
{
    return *m_optionKeys.at(std::size_t(group)).at(std::size_t(key));
}

QWidget *CommunicationsWindow::buildRs422Tab()
{
    auto *tab = new QWidget;
    auto *group = newNamedGroupBox(u"RS-422 Port Disabled use ENet!"_s, tab);
    m_portselect1 = new ChoiceMenu(group);
    m_portselect1->setObjectName(u"portselect1"_s);
    m_portselect1->setAccessibleName(u"Serial port"_s);
    // In normal use the port comes only from the choice saved in the settings.
    m_portselect1->setEnabled(false);
    m_krefresh = newButton(u"Refresh"_s, u"krefresh"_s, group);
    auto *groupLayout = new QHBoxLayout(group);
    groupLayout->addWidget(m_portselect1, 1);
    groupLayout->addWidget(m_krefresh);
    auto *layout = new QVBoxLayout(tab);
    layout->addWidget(group);
    layout->addStretch(1);

    FaultGuard &faults = m_parts.faults;
    PortChooser &ports = m_parts.ports;
    connect(m_portselect1, &ChoiceMenu::chosen, &ports, faults.guard(&ports, &PortChooser::choose));
    connect(m_krefresh, &QPushButton::clicked, &ports, faults.guard(&ports, &PortChooser::refresh));
    connect(&ports, &PortChooser::changed, this,
            faults.guard(this, &CommunicationsWindow::showPorts));
    showPorts();
    return tab;
}

QWidget *CommunicationsWindow::buildHelpTab()
{
    auto *tab = new QWidget;
    auto *layout = new QVBoxLayout(tab);
    layout->addWidget(newHelpText(
        {u"Subnet Address"_s,
         u"Although Discovery is possible when the computer is on a different subnet the "
         "computer and the DE-1r2/OV-2/ER-3 must be on the same subnet to communicate.  "_s},
        u"TextArea2"_s, tab));
    return tab;
}

void CommunicationsWindow::showInterfaces()
{
    m_net->setRows(m_parts.interfaces.rows(), m_parts.interfaces.selectedRow());
    m_localaddress->setText(m_parts.interfaces.localaddress());
}

void CommunicationsWindow::showPorts()
{
    m_portselect1->setRows(m_parts.ports.rows(), m_parts.ports.selectedRow());
}

void CommunicationsWindow::showSelection(int unit)
{
    const auto index = std::size_t(unit);
    m_kselected.at(index)->setText(m_parts.table.kselected(unit));
    m_oval1.at(index)->setFillColor(m_parts.table.indicatorGreen(unit) ? connectedColour
                                                                       : idleColour);
    if (m_msipaddr.at(index))
        m_msipaddr.at(index)->setText(m_parts.table.msipaddr(unit));
}

void CommunicationsWindow::Toggle()
{
    if (isVisible()) {
        hide();
    } else {
        show();
        raise();
        activateWindow();
    }
}

void CommunicationsWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_parts.links.setWindowShowing(isVisible());
}

void CommunicationsWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A minimised window is still visible and keeps logging.
    m_parts.links.setWindowShowing(isVisible());
}

void CommunicationsWindow::closeEvent(QCloseEvent *event)
{
    // Closing keeps the device table, the log and the sockets, as "Hide" does.
    event->ignore();
    hide();
}
