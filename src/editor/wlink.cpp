/*
 * Builds the "Link To" popup: a combo box of stem slots with Abort and Set buttons, each routed
 * through FaultGuard to the StemSlotChooser that holds the choice. The chooser's closeRequested
 * hides the window. showChoice refills the box from the chooser and pops the window up. The fixed
 * size is recomputed whenever the entries, font or style change.
 */
#include "editor/wlink.h"

#include "editor/stemslotchooser.h"
#include "platform/faultguard.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

WLink::WLink(StemSlotChooser &chooser, FaultGuard &faults, QWidget *parent)
    : PopupWindow(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                      Qt::WindowMinimizeButtonHint,
                  parent),
      m_chooser(chooser), m_faults(faults), m_plink(new QComboBox(this))
{
    setObjectName(u"wlink"_s);
    setWindowTitle(u"Link To"_s);

    m_plink->setObjectName(u"plink"_s);
    m_plink->setAccessibleName(u"Stem slot"_s);
    auto *kabort = new QPushButton(u"Abort"_s, this);
    kabort->setObjectName(u"kabort"_s);
    auto *kset = new QPushButton(u"Set"_s, this);
    kset->setObjectName(u"kset"_s);
    kset->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_plink);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(kabort);
    buttons->addWidget(kset);
    layout->addLayout(buttons);

    setKeyButtons(kset, kabort);
    // The chooser is the context object, so these connections end when it is destroyed.
    connect(m_plink, &QComboBox::currentIndexChanged, &m_chooser,
            m_faults.guard(&m_chooser, &StemSlotChooser::choose));
    connect(kset, &QPushButton::clicked, &m_chooser,
            m_faults.guard(&m_chooser, &StemSlotChooser::kset));
    connect(kabort, &QPushButton::clicked, &m_chooser,
            m_faults.guard(&m_chooser, &StemSlotChooser::kabort));
    connect(&m_chooser, &StemSlotChooser::closeRequested, this, &QWidget::hide);
    fitToContent();
}

void WLink::fitToContent()
{
    // Not resizable, but as large as a larger font or scale needs.
    setFixedSize(designSize.expandedTo(layout()->totalSizeHint()));
}

void WLink::changeEvent(QEvent *event)
{
    PopupWindow::changeEvent(event);
    // The base handler runs first. A new font or style changes the size hints, so the size is
    // refitted afterwards.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitToContent();
}

void WLink::showChoice(const QString &title)
{
    {
        // Blocking keeps clear, addItems and setCurrentIndex from emitting currentIndexChanged,
        // which would call choose for a refill that no user picked.
        const QSignalBlocker blocker(m_plink);
        m_plink->clear();
        m_plink->addItems(m_chooser.entries());
        m_plink->setCurrentIndex(m_chooser.selectedEntry());
    }
    m_plink->setAccessibleDescription(u"The stem slot of %1"_s.arg(m_chooser.stemName()));
    // The menu's widest entry may have changed.
    fitToContent();
    popup(title);
    m_plink->setFocus();
}
