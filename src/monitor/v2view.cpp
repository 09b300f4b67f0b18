/*
 * The traffic monitor's window: a table of the monitor's lines with Pause, the No Ack count, Save,
 * Save capture, Clear and Close. Its show and hide events switch the monitor's logging on and off.
 * The window writes no file itself: both save buttons only forward their clicks.
 */
#include "monitor/v2view.h"

#include "monitor/trafficmonitor.h"
#include "platform/faultguard.h"
#include "widgets/closekey.h"
#include "widgets/namedgroupbox.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

V2View::V2View(TrafficMonitor &monitor, FaultGuard &faults, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowMinimizeButtonHint),
      m_monitor(monitor), m_faults(faults), m_v2list(new QTableView(this)),
      m_pf(new QCheckBox(u"Pause"_s, this)), m_lnoack(new QLabel(this)),
      m_close(new QPushButton(u"Close"_s, this)), m_clear(new QPushButton(u"Clear"_s, this)),
      m_save(new QPushButton(u"Save…"_s, this)),
      m_saveCapture(new QPushButton(u"Save capture…"_s, this))
{
    setObjectName(u"v2view"_s);
    setWindowTitle(u"Communications View"_s);
    setMinimumSize(64, 64);
    resize(544, 371);

    m_v2list->setObjectName(u"v2list"_s);
    m_v2list->setAccessibleName(u"Device messages"_s);
    // The table reads the monitor's TrafficLogModel directly.
    m_v2list->setModel(&monitor.lines());
    // A one-column table of fixed row height places a new row without laying out the
    // rows it already shows, which a list view does on every insertion.
    m_v2list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_v2list->horizontalHeader()->hide();
    m_v2list->horizontalHeader()->setStretchLastSection(true);
    m_v2list->verticalHeader()->hide();
    m_v2list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Every row is one line of the fixed font plus 2 pixels.
    m_v2list->verticalHeader()->setDefaultSectionSize(m_v2list->fontMetrics().height() + 2);
    m_v2list->setShowGrid(false);
    m_v2list->setWordWrap(false);
    m_v2list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_v2list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_v2list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab leaves the list for the window's keys.
    m_v2list->setTabKeyNavigation(false);
    m_pf->setObjectName(u"pf"_s);
    m_close->setObjectName(u"BevelButton1"_s);
    m_clear->setObjectName(u"BevelButton2"_s);
    m_save->setObjectName(u"saveLog"_s);
    m_saveCapture->setObjectName(u"saveCapture"_s);
    m_lnoack->setObjectName(u"lnoack"_s);
    // Starts from the current count; the connection below keeps it up to date.
    m_lnoack->setText(QString::number(monitor.noAckCount()));
    m_lnoack->setMinimumWidth(78);

    auto *noAck = newNamedGroupBox(u"No Ack"_s, this);
    auto *noAckLayout = new QHBoxLayout(noAck);
    noAckLayout->setContentsMargins(8, 2, 8, 2);
    noAckLayout->addWidget(m_lnoack);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_v2list, 1);
    auto *controls = new QHBoxLayout;
    controls->addWidget(m_pf);
    controls->addWidget(noAck);
    controls->addStretch(1);
    controls->addWidget(m_save);
    controls->addWidget(m_saveCapture);
    controls->addWidget(m_clear);
    controls->addWidget(m_close);
    layout->addLayout(controls);

    connect(m_pf, &QCheckBox::toggled, &m_monitor,
            m_faults.guard([this](bool paused) { m_monitor.setPaused(paused); }));
    // Clear empties the log and the capture and resets the No Ack count.
    connect(m_clear, &QPushButton::clicked, &m_monitor,
            m_faults.guard([this] { m_monitor.Clearall(); }));
    connect(m_save, &QPushButton::clicked, this, &V2View::saveRequested);
    connect(m_saveCapture, &QPushButton::clicked, this, &V2View::saveCaptureRequested);
    // Close only hides; hideEvent() then stops logging.
    connect(m_close, &QPushButton::clicked, this, &QWidget::hide);
    // The window has no close box; the key closes it as "Close" does.
    setCloseKey(this, m_close);
    connect(&m_monitor, &TrafficMonitor::noAckCountChanged, m_lnoack,
            m_faults.guard([this](int count) { m_lnoack->setText(QString::number(count)); }));
}

void V2View::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Logging starts when the window appears.
    m_monitor.setShowing(isVisible());
}

void V2View::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A minimised window is still visible and keeps logging.
    m_monitor.setShowing(isVisible());
}
