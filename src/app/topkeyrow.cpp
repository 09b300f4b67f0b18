/*
 * Builds the row of key groups along the top: Clear, Disk, the communications test and the units'
 * transfers, each a captioned group box filled by one build step, left to right. Every control is
 * connected to a workspace object or to one of the row's own signals, almost always through the
 * workspace's fault guard. The transfer's signals then drive the row while a run goes on: the
 * wheel and its words, the error count, and whether Verify and Test can be pressed. The history's
 * edit hold disables the controls that change the table.
 */
#include "app/topkeyrow.h"

#include "app/workspace.h"
#include "editor/layoutdocument.h"
#include "editor/layouthistory.h"
#include "editor/stemeditor.h"
#include "protocol/transferprogress.h"
#include "settings/configstore.h"
#include "widgets/namedgroupbox.h"
#include "widgets/zrkey.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Adds a captioned group box to the row and returns the horizontal layout inside it, into which
// the caller puts that group's controls.
QHBoxLayout *addGroup(QWidget *row, QHBoxLayout *rowLayout, const QString &caption)
{
    auto *group = newNamedGroupBox(caption, row);
    auto *groupLayout = new QHBoxLayout(group);
    groupLayout->setContentsMargins(6, 2, 6, 2);
    rowLayout->addWidget(group);
    return groupLayout;
}

// Creates a named button and appends it to the layout; an empty helpTag leaves it with no tooltip,
// and auto-default is off, so focus never makes it the default button. The width is the caption's
// width plus 24 pixels, never below 48: a caption 40 pixels wide gets 64, one 20 pixels wide gets
// 48.
QPushButton *addButton(QWidget *row, QHBoxLayout *layout, const QString &caption,
                       const QString &name, const QString &helpTag)
{
    auto *button = new QPushButton(caption, row);
    button->setObjectName(name);
    button->setToolTip(helpTag);
    button->setAutoDefault(false);
    // As wide as the caption needs rather than the style's usual least width, so that
    // every group fits along the top of the window at its default width.
    button->setFixedWidth(std::max(48, button->fontMetrics().horizontalAdvance(caption) + 24));
    layout->addWidget(button);
    return button;
}

// Creates a named check box and appends it to the layout; its toggled signal is connected by the
// caller.
QCheckBox *addCheckBox(QWidget *row, QHBoxLayout *layout, const QString &caption,
                       const QString &name)
{
    auto *box = new QCheckBox(caption, row);
    box->setObjectName(name);
    layout->addWidget(box);
    return box;
}

} // namespace

// The groups are added in the order they appear, and the trailing stretch keeps them packed at the
// left when the window is wider than they need. m_faults is bound before any build step runs,
// since each one wraps its handlers in it.
TopKeyRow::TopKeyRow(Workspace &workspace, QWidget *parent)
    : QWidget(parent), m_workspace(workspace), m_faults(workspace.faults())
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    buildClearGroup(row);
    buildDiskGroup(row);
    buildCommsTestGroup(row);
    buildUnitsGroup(row);
    row->addStretch(1);

    // When the layout's cbop2 flag changes from outside this row, the check box is brought in line
    // with it.
    connect(&m_workspace.layout(), &StemLayout::cbop2Changed, this,
            m_faults.guard(this, &TopKeyRow::showEditorState));
    // While a transfer holds edits, the controls that would change the table are disabled.
    connect(&m_workspace.history(), &LayoutHistory::editsHeldChanged, this, &TopKeyRow::holdEdits);
}

// The hidden Read key, the wheel and the two labels are not in this list.
QList<QWidget *> TopKeyRow::readingOrder() const
{
    return {m_kclear,  m_kclearSelected, m_kload, m_ksave,           m_kv2view,
            m_showAll, m_test,           m_kcoms, m_kwrite,          m_kverify,
            m_abort,   m_vk1x2,          m_cbop2, m_verifyAfterWrite};
}

// All clears the whole document; Selected clears only the editor's selection. Each connection
// names its target as context, so it is dropped when that object goes.
void TopKeyRow::buildClearGroup(QHBoxLayout *row)
{
    QHBoxLayout *clear = addGroup(this, row, u"Clear"_s);
    m_kclear = addButton(this, clear, u"All"_s, u"kclear"_s, QString());
    m_kclearSelected = addButton(this, clear, u"Selected"_s, u"BevelButton3"_s, QString());
    StemEditor &editor = m_workspace.editor();
    LayoutDocument &document = m_workspace.document();
    connect(m_kclear, &QPushButton::clicked, &document,
            m_faults.guard(&document, &LayoutDocument::clearAll));
    connect(m_kclearSelected, &QPushButton::clicked, &editor,
            m_faults.guard(&editor, &StemEditor::clearSelected));
}

// Load and Save both act on the workspace's document; Save is reached through a lambda rather than
// a member pointer.
void TopKeyRow::buildDiskGroup(QHBoxLayout *row)
{
    QHBoxLayout *disk = addGroup(this, row, u"Disk"_s);
    m_kload = addButton(this, disk, u"Load"_s, u"kload"_s, u"Load layout from Disc"_s);
    m_ksave = addButton(this, disk, u"Save"_s, u"ksave"_s, u"Save layout to disc"_s);
    LayoutDocument &document = m_workspace.document();
    connect(m_kload, &QPushButton::clicked, &document,
            m_faults.guard(&document, &LayoutDocument::load));
    connect(m_ksave, &QPushButton::clicked, &document,
            m_faults.guard([&document] { document.save(); }));
}

void TopKeyRow::buildCommsTestGroup(QHBoxLayout *row)
{
    // "Communcations" on purpose: the caption stays word for word as users know it.
    QHBoxLayout *commsTest = addGroup(this, row, u"Communcations Test "_s);
    // view comms and show all are only passed on as the row's own signals; Test asks the workspace
    // to send a connection test.
    m_kv2view = addButton(this, commsTest, u"view comms"_s, u"kv2view"_s, QString());
    connect(m_kv2view, &QPushButton::clicked, this,
            m_faults.guard(this, &TopKeyRow::trafficMonitorRequested));
    m_showAll = addCheckBox(this, commsTest, u"show all"_s, u"showall"_s);
    connect(m_showAll, &QCheckBox::toggled, this, m_faults.guard(this, &TopKeyRow::columnsChanged));
    m_test = addButton(this, commsTest, u"Test"_s, u"BevelButton1"_s, QString());
    connect(m_test, &QPushButton::clicked, &m_workspace,
            m_faults.guard(&m_workspace, &Workspace::sendConnectionTest));
    auto *errorCaption = new QLabel(u"Error v "_s, this);
    errorCaption->setObjectName(u"Label3"_s);
    commsTest->addWidget(errorCaption);
    m_ecount = new QLabel(this);
    m_ecount->setObjectName(u"ecount"_s);
    m_ecount->setMinimumWidth(24);
    // Set through showErrorCount, so the text and the accessible name start out together at zero.
    showErrorCount(0);
    errorCaption->setBuddy(m_ecount);
    commsTest->addWidget(m_ecount);
}

// Builds the Connect key, Write, Verify, the hidden Read, Abort, the wheel with its progress
// words, and the three option check boxes, and ties them to the workspace's transfer and verifier.
void TopKeyRow::buildUnitsGroup(QHBoxLayout *row)
{
    QHBoxLayout *units = addGroup(this, row, u"VK-1/2/3"_s);
    m_kcoms = new ZrKey(m_workspace.config(), u"kcoms"_s, -1, this);
    m_kcoms->setObjectName(u"kcoms"_s);
    units->addWidget(m_kcoms);
    // Connected before open() is called below, so an open1 raised while the key opens still sets
    // the Connect caption.
    connect(m_kcoms, &ZrKey::open1, this,
            m_faults.guard([this] { m_kcoms->setcaption(u"Connect"_s); }));
    connect(m_kcoms, &ZrKey::action, this,
            m_faults.guard(this, &TopKeyRow::communicationsToggleRequested));
    CommsWatch &watch = m_workspace.commsWatch();
    // The key's light follows the comms watch's connect state.
    connect(&watch, &CommsWatch::connectLitChanged, m_kcoms,
            m_faults.guard([this](bool lit) { m_kcoms->setlit(lit); }));
    // Called only after its signals are connected, so whatever it emits while opening is handled.
    m_kcoms->open();

    LayoutTransfer &transfer = m_workspace.transfer();
    m_kwrite = addButton(this, units, u"Write"_s, u"kwrite"_s, u"Write layout to VK-1/2"_s);
    m_kverify = addButton(this, units, u"Verify"_s, u"kverify"_s,
                          u"Read the layout back from the VK-1/2 and compare"_s);
    m_kread = addButton(this, units, u"Read"_s, u"kread"_s, u"Read layout to VK-1/2"_s);
    // Hidden and disabled, as the units' read-back is; tests reach it.
    m_kread->setVisible(false);
    m_kread->setEnabled(false);
    // Abort stops the running transfer through LayoutTransfer::abort.
    m_abort = addButton(this, units, u"Abort"_s, u"BevelButton4"_s, QString());
    m_pwheel = new QProgressBar(this);
    m_pwheel->setObjectName(u"pwheel"_s);
    m_pwheel->setAccessibleName(u"Transfer running"_s);
    // No range: the bar only shows that something is under way.
    m_pwheel->setRange(0, 0);
    m_pwheel->setTextVisible(false);
    m_pwheel->setFixedWidth(60);
    // Its place stays taken while it is hidden, so the keys beside it do not move.
    QSizePolicy wheelPolicy = m_pwheel->sizePolicy();
    wheelPolicy.setRetainSizeWhenHidden(true);
    m_pwheel->setSizePolicy(wheelPolicy);
    m_pwheel->setVisible(false);
    m_pwheel->setEnabled(false);
    // Plain text, so the progress words are never read as markup.
    m_transferProgress = new QLabel(this);
    m_transferProgress->setObjectName(u"transferprogress"_s);
    m_transferProgress->setTextFormat(Qt::PlainText);
    m_transferProgress->setAccessibleName(u"Transfer progress"_s);
    connect(m_kwrite, &QPushButton::clicked, &m_workspace,
            m_faults.guard(&m_workspace, &Workspace::kwrite));
    LayoutVerifier &verifier = m_workspace.verifier();
    connect(m_kverify, &QPushButton::clicked, &verifier,
            m_faults.guard(&verifier, &LayoutVerifier::kverify));
    // Verify cannot be started while a transfer of any purpose is running.
    connect(&transfer, &LayoutTransfer::runningChanged, m_kverify,
            [this](bool running) { m_kverify->setEnabled(!running); });
    connect(m_kread, &QPushButton::clicked, &m_workspace,
            m_faults.guard(&m_workspace, &Workspace::kread));
    connect(m_abort, &QPushButton::clicked, &transfer,
            m_faults.guard(&transfer, &LayoutTransfer::abort));
    // Each change of the transfer's error count replaces the number and the accessible name
    // together.
    connect(&transfer, &LayoutTransfer::ecountChanged, m_ecount,
            m_faults.guard(this, &TopKeyRow::showErrorCount));
    // The wheel is shown and enabled only while the transfer says so; hiding it also empties the
    // progress words.
    connect(&transfer, &LayoutTransfer::wheelShownChanged, m_pwheel,
            m_faults.guard([this](bool shown) {
                m_pwheel->setVisible(shown);
                m_pwheel->setEnabled(shown);
                // The run's last message is counted after the run has ended: the words go
                // with the wheel.
                if (!shown)
                    m_transferProgress->clear();
            }));
    // Each progress step shows the message sent, the total and the time left, in the words
    // transferprogress::text makes of them.
    connect(&transfer, &LayoutTransfer::progressChanged, m_transferProgress,
            m_faults.guard([this](int sent, int total, qint64 msLeft) {
                m_transferProgress->setText(transferprogress::text(sent, total, msLeft));
            }));
    // A test between two layout messages would restart the units' reception.
    connect(&transfer, &LayoutTransfer::runningChanged, m_test,
            [this](bool running) { m_test->setEnabled(!running); });
    // The options in two lines beside the keys, the wheel and the count of messages in a
    // third below them: in one line the group would not fit the window's default width.
    auto *options = new QVBoxLayout;
    options->setSpacing(0);
    units->addLayout(options);
    auto *unitOptions = new QHBoxLayout;
    options->addLayout(unitOptions);
    auto *writeOptions = new QHBoxLayout;
    options->addLayout(writeOptions);
    auto *progress = new QHBoxLayout;
    options->addLayout(progress);
    // Two VK-1/2/3's is stored in the configuration and changes the columns, Two Protools goes to
    // the editor, and Verify after write goes to the verifier.
    m_vk1x2 = addCheckBox(this, unitOptions, u"Two VK-1/2/3's"_s, u"vk1x2"_s);
    m_cbop2 = addCheckBox(this, unitOptions, u"Two Protools"_s, u"cbop2"_s);
    m_verifyAfterWrite =
        addCheckBox(this, writeOptions, u"Verify after write"_s, u"verifyafterwrite"_s);
    writeOptions->addStretch(1);
    progress->addWidget(m_pwheel);
    progress->addWidget(m_transferProgress);
    progress->addStretch(1);
    // Set before its toggled connection is made, so the stored choice is not sent back to the
    // verifier.
    m_verifyAfterWrite->setChecked(verifier.afterWrite());
    connect(m_verifyAfterWrite, &QCheckBox::toggled, &verifier,
            m_faults.guard(&verifier, &LayoutVerifier::setAfterWrite));
    connect(m_vk1x2, &QCheckBox::toggled, this, m_faults.guard(this, &TopKeyRow::vk1x2_Action));
    connect(m_cbop2, &QCheckBox::toggled, &m_workspace.editor(),
            m_faults.guard(&m_workspace.editor(), &StemEditor::setTwoProtools));
}

// Stores the choice under vk1x2 before columnsChanged is emitted, so a listener that reads the
// setting already sees the new value.
void TopKeyRow::vk1x2_Action()
{
    m_workspace.config().putbool(u"vk1x2"_s, m_vk1x2->isChecked());
    emit columnsChanged();
}

// A count of 3 shows the text "3" and the accessible name "Transfer errors: 3".
void TopKeyRow::showErrorCount(int count)
{
    const QString number = QString::number(count);
    m_ecount->setText(number);
    // A screen reader announces a label by its name alone: the name carries the count.
    m_ecount->setAccessibleName(u"Transfer errors: "_s + number);
}

void TopKeyRow::showEditorState()
{
    // Blocked so that setting the box here does not emit toggled and pass the same value back to
    // the editor's setTwoProtools.
    const QSignalBlocker blocker(m_cbop2);
    m_cbop2->setChecked(m_workspace.layout().cbop2());
}

// What would change the table rests while a transfer reads it at every step.
void TopKeyRow::holdEdits(bool held)
{
    // Only Clear All, Clear Selected, Load and Two Protools follow the hold; Save, Write, Verify
    // and the rest keep their state.
    const QList<QWidget *> controls{m_kclear, m_kclearSelected, m_kload, m_cbop2};
    for (QWidget *control : controls)
        control->setEnabled(!held);
}
