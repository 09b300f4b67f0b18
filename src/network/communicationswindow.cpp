/*
 * Builds the Communications window from shared Parts. It holds five tabs, a revision row and Save,
 * Clear and Hide keys, all inside a scroll area. Transfer state from DeviceLinks is passed to the
 * three tabs that can hold their keys. Show and hide events report the window's visibility to
 * DeviceLinks, and closing only hides the window, so the tabs and links keep their state.
 */
#include "network/communicationswindow.h"

#include "network/commswidgets.h"
#include "network/devicelinks.h"
#include "network/helptab.h"
#include "network/unitsetup.h"
#include "platform/faultguard.h"
#include "protocol/deviceprotocol.h"
#include "widgets/closekey.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The flags ask for a title bar with minimise and close buttons only.
CommunicationsWindow::CommunicationsWindow(const Parts &parts, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_parts(parts)
{
    setObjectName(u"prefw"_s);
    setWindowTitle(u"Communications"_s);
    // The small minimum works because the scroll area below takes over once the window is smaller
    // than its content.
    setMinimumSize(64, 64);
    resize(defaultWidth, defaultHeight);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(u"TabPanel1"_s);
    FaultGuard &faults = m_parts.faults;
    // The tabs are created without a parent; addTab reparents each one to the tab widget.
    m_enet = new EnetTab(m_parts.links, m_parts.table, m_parts.interfaces, faults);
    m_tabs->addTab(m_enet, u"ENet"_s);
    m_addresses = new AddressesTab(m_parts.table, m_parts.setup, faults);
    m_tabs->addTab(m_addresses, u"Master/Slave IP"_s);
    m_config = new ConfigTab(m_parts.setup, m_parts.config, faults);
    m_tabs->addTab(m_config, u"Config"_s);
    m_rs422 = new Rs422Tab(m_parts.ports, faults);
    m_tabs->addTab(m_rs422, u"RS422"_s);
    m_tabs->addTab(new HelpTab, u"Help"_s);

    m_corerev = new QLabel(u"?.?"_s, this);
    m_corerev->setObjectName(u"corerev"_s);
    m_corerev->setTextFormat(Qt::PlainText);
    auto *coredate = new QLabel(u"?\\?\\?"_s, this);
    coredate->setObjectName(u"coredate"_s);
    m_clear = newCommsButton(u"Clear"_s, u"BevelButton4"_s, this);
    m_save = newCommsButton(u"Save…"_s, u"saveLog"_s, this);
    m_hide = newCommsButton(u"Hide"_s, u"BevelButton1"_s, this);

    // Below the size the controls need, the window scrolls instead of squeezing them
    // over one another.
    auto *content = new QWidget;
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(u"prefwScroll"_s);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    // Resizable content stretches to fill a large viewport and scrolls once the viewport is
    // smaller than the content's minimum.
    scroll->setWidgetResizable(true);
    auto *outer = new QVBoxLayout(this);
    // With zero margins the scroll area fills the whole window.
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
    bottom->addWidget(m_save);
    bottom->addWidget(m_clear);
    bottom->addWidget(m_hide);
    layout->addLayout(bottom);
    scroll->setWidget(content);

    // Clear empties the communications log held by DeviceLinks, not anything in this window.
    connect(m_clear, &QPushButton::clicked, this,
            faults.guard([this] { m_parts.links.log().clear(); }));
    // Save only emits a signal; choosing and writing the file is left to whatever connects to it.
    connect(m_save, &QPushButton::clicked, this, &CommunicationsWindow::saveRequested);
    connect(m_hide, &QPushButton::clicked, this, &QWidget::hide);
    setCloseKey(this, m_hide);
    connect(&m_parts.protocol, &DeviceProtocol::coreRevisionReported, m_corerev, &QLabel::setText);
    // Index 0 is the ENet tab only because it is added first, so reordering the addTab calls would
    // change this.
    connect(&m_parts.setup, &UnitSetup::enetTabRequested, m_tabs,
            [this] { m_tabs->setCurrentIndex(0); });
    connect(&m_parts.links, &DeviceLinks::transferRunningChanged, this,
            faults.guard(this, &CommunicationsWindow::showTransferRunning));
    // The signal reports only changes, so this call puts the tabs into the current state at
    // construction.
    showTransferRunning(m_parts.links.transferRunning());
}

// While a layout transfer runs, whatever would send between its messages or change the
// units it writes to waits.
void CommunicationsWindow::showTransferRunning(bool running)
{
    // The RS422 tab has no hold and stays usable during a transfer.
    m_enet->holdForTransfer(running);
    m_addresses->holdForTransfer(running);
    m_config->holdForTransfer(running);
}

void CommunicationsWindow::Toggle()
{
    if (isVisible()) {
        hide();
    } else {
        show();
        // raise and activateWindow bring an already open window in front of others and give it
        // focus.
        raise();
        activateWindow();
    }
}

void CommunicationsWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The value is read after the base handler runs, so it reflects the window's state after the
    // event.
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
