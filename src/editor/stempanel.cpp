/*
 * Builds the stem editing panel and wires each control to StemEditor, TrackFormats or StemNameList
 * through the fault guard. Data flows one way: a user action goes to those objects, their changed
 * signals call refresh, and refresh copies their state back into the controls. Signals are blocked
 * or text is left untouched while doing so, so a refresh does not re-send the values it shows. The
 * builders must run before the tab order is set and before the first refresh, because both use
 * every control pointer.
 */
#include "editor/stempanel.h"

#include "editor/layouthistory.h"
#include "editor/stemeditor.h"
#include "editor/stemlayout.h"
#include "editor/stemnamelist.h"
#include "editor/stemtablemodel.h"
#include "editor/trackformats.h"
#include "platform/faultguard.h"
#include "widgets/namedgroupbox.h"
#include "widgets/zrcombobox.h"
#include "widgets/zrkey.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

const QMargins compactMargins(6, 2, 6, 4);

QPushButton *makeButton(const QString &caption, const QString &name, const QString &helpTag,
                        QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setToolTip(helpTag);
    // Inside a dialog, Enter in a text field then does not press this button.
    button->setAutoDefault(false);
    return button;
}

void showText(QLineEdit *field, const QString &text)
{
    // When the text already matches, the cursor stays where the user is typing. This is the usual
    // case, because each edit comes back through refresh.
    if (field->text() == text)
        return;
    const QSignalBlocker blocker(field);
    field->setText(text);
    // A long channel list reads from its first channel unless the user is editing it.
    if (!field->hasFocus())
        field->setCursorPosition(0);
}

template <typename Control, std::size_t size>
Control &checkedAt(const std::array<Control *, size> &controls, int index)
{
    // Valid indexes are 0 to size - 1: with six format keys, fmt(6) throws instead of reading past
    // the array.
    if (index < 0 || std::size_t(index) >= size)
        throw std::out_of_range("control index " + std::to_string(index));
    return *controls[std::size_t(index)];
}

} // namespace

StemPanel::StemPanel(const StemLayout &stemLayout, StemEditor &editor, TrackFormats &formats,
                     StemNameList &names, ConfigStore &config, FaultGuard &faults, QWidget *parent)
    : QGroupBox(u"Add/Modify Stem"_s, parent), m_layout(stemLayout), m_editor(editor),
      m_formats(formats), m_names(names), m_faults(faults)
{
    setAccessibleName(title());
    // As wide as its controls need, the second port included even while it is hidden,
    // so that the table stays still when the port appears.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(2);
    // The children are added top to bottom: name, then the track format and objects groups, then
    // the port and the keys.
    layout->addWidget(buildNameGroup());
    buildFormatGroups(config, layout);

    // The port decides where the next Add or Update goes, so it sits by those keys.
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(buildPortGroup());
    m_kdelete = makeButton(u"Delete"_s, u"kdelete"_s, QString(), this);
    m_kadd = makeButton(u"Add"_s, u"kadd"_s, QString(), this);
    m_kupdate = makeButton(u"Update"_s, u"kupdate"_s, QString(), this);
    bottom->addWidget(m_kdelete, 0, Qt::AlignBottom);
    bottom->addWidget(m_kadd, 0, Qt::AlignBottom);
    bottom->addWidget(m_kupdate, 0, Qt::AlignBottom);
    layout->addLayout(bottom);
    layout->addStretch(1);

    // With the editor as the context object, Qt drops the connection if the editor is destroyed
    // first.
    connect(m_kdelete, &QPushButton::clicked, &m_editor,
            m_faults.guard(&m_editor, &StemEditor::deletecurrentstem));
    connect(m_kadd, &QPushButton::clicked, &m_editor, m_faults.guard(&m_editor, &StemEditor::kadd));
    connect(m_kupdate, &QPushButton::clicked, &m_editor,
            m_faults.guard(&m_editor, &StemEditor::updlist));

    // A transfer reads the table at every step: the keys that change it rest meanwhile.
    connect(&m_layout.history(), &LayoutHistory::editsHeldChanged, this, [this](bool held) {
        for (QPushButton *key : {m_kdelete, m_kadd, m_kupdate})
            key->setEnabled(!held);
    });

    // The tab order is set after every control exists, because it chains all their pointers.
    setTabOrderOfControls();
    connect(&m_editor, &StemEditor::changed, this, m_faults.guard(this, &StemPanel::refresh));
    connect(&m_formats, &TrackFormats::changed, this, m_faults.guard(this, &StemPanel::refresh));
    connect(&m_names, &StemNameList::changed, this, m_faults.guard(this, &StemPanel::refresh));
    // The first refresh fills the controls from the current state before any changed signal
    // arrives.
    refresh();
}

QWidget *StemPanel::buildNameGroup()
{
    auto *group = newNamedGroupBox(u"StemName, Description              "_s, this);
    auto *layout = new QHBoxLayout(group);
    layout->setContentsMargins(compactMargins);
    m_cbstemname = new ZrComboBox(group);
    m_cbstemname->setObjectName(u"cbstemname"_s);
    m_cbstemname->setToolTip(u"Select/Enter Stem Name"_s);
    m_cbstemname->setAccessibleName(u"Stem name and description"_s);
    m_cbstemname->lineEdit()->setAccessibleName(u"Stem name and description"_s);
    m_cbstemname->setMinimumContentsLength(18);
    m_cbstemname->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_kstemnameAdd = makeButton(u"Add"_s, u"kstemname_add1"_s,
                                u"Add Stem Name and Description to List"_s, group);
    m_kstemnameDel = makeButton(u"Remove"_s, u"kstemname_del1"_s,
                                u"Remove Stem Name and Description From List"_s, group);
    layout->addWidget(m_cbstemname, 1);
    layout->addWidget(m_kstemnameAdd);
    layout->addWidget(m_kstemnameDel);

    // refresh sets the edit text with signals blocked, so text shown from the editor does not come
    // back to setStemText.
    connect(m_cbstemname, &QComboBox::editTextChanged, &m_editor,
            m_faults.guard(&m_editor, &StemEditor::setStemText));
    // A cleared box reports index -1, which select turns into no selection.
    connect(m_cbstemname, &QComboBox::currentIndexChanged, &m_names,
            m_faults.guard(&m_names, &StemNameList::select));
    connect(m_kstemnameAdd, &QPushButton::clicked, &m_editor,
            m_faults.guard(&m_editor, &StemEditor::kstemname_add1));
    connect(m_kstemnameDel, &QPushButton::clicked, &m_editor,
            m_faults.guard(&m_editor, &StemEditor::kstemname_del1));
    return group;
}

QWidget *StemPanel::buildPortGroup()
{
    auto *group = newNamedGroupBox(u"Port  "_s, this);
    auto *layout = new QHBoxLayout(group);
    layout->setContentsMargins(compactMargins);
    // The captions are the port texts of the table, so the button labels match what the rows hold.
    const QStringList captions{StemTableModel::port1(), StemTableModel::port2()};
    for (int index = 0; index < 2; ++index) {
        auto *button = new QRadioButton(captions.at(index), group);
        button->setObjectName(u"rbport"_s + QString::number(index));
        layout->addWidget(button);
        m_rbport[std::size_t(index)] = button;
    }
    layout->addStretch(1);
    // refresh hides this button while the second port is off. Keeping its size keeps the panel's
    // fixed width unchanged.
    QSizePolicy keepsItsPlace = m_rbport[1]->sizePolicy();
    keepsItsPlace.setRetainSizeWhenHidden(true);
    m_rbport[1]->setSizePolicy(keepsItsPlace);
    // Only the second button is connected. The two are exclusive in one group, so its toggled
    // signal fires both when it is chosen and when the first one is chosen, and carries the new
    // state.
    connect(m_rbport[1], &QRadioButton::toggled, &m_editor,
            m_faults.guard(&m_editor, &StemEditor::selectPort2));
    return group;
}

void StemPanel::buildFormatGroups(ConfigStore &config, QVBoxLayout *panelLayout)
{
    auto *group = newNamedGroupBox(u"Track Format             "_s, this);
    auto *layout = new QVBoxLayout(group);
    layout->setContentsMargins(compactMargins);
    layout->setSpacing(4);

    auto *keyRow = new QHBoxLayout;
    // All keyCount keys are made, but only the first namedKeyCount go in this row. The objects key
    // is placed in the objects grid below.
    for (int key = 0; key < TrackFormats::keyCount; ++key) {
        auto *formatKey = new ZrKey(config, u"fmt"_s, key, group);
        formatKey->setMinimumWidth(52);
        formatKey->setLitColor(QColor(0x80, 0xFF, 0x80));
        formatKey->setOffColor(QColor(0x24, 0x4F, 0x6E));
        formatKey->setHelpTag(u"Select format, Right Click to name"_s);
        m_fmt[std::size_t(key)] = formatKey;
        if (key < TrackFormats::namedKeyCount)
            keyRow->addWidget(formatKey);
        connect(formatKey, &ZrKey::action, &m_formats,
                m_faults.guard([this, key] { m_formats.Formatkey(key); }));
        connect(formatKey, &ZrKey::mousedown1, &m_formats,
                m_faults.guard(
                    [this, key](bool contextual) { m_formats.fmt_mousedown1(key, contextual); }));
    }
    layout->addLayout(keyRow);

    m_trkfmt = new QLineEdit(group);
    m_trkfmt->setObjectName(u"trkfmt"_s);
    m_trkfmt->setToolTip(u"Comma Separated list"_s);
    m_trkfmt->setAccessibleName(u"Channel list"_s);
    // The panel watches this field for losing focus; see eventFilter.
    m_trkfmt->installEventFilter(this);
    layout->addWidget(m_trkfmt);
    // textEdited fires only for the user's typing, not for setText in refresh, so shown values do
    // not loop back.
    connect(m_trkfmt, &QLineEdit::textEdited, &m_formats,
            m_faults.guard(&m_formats, &TrackFormats::setTrkfmt));

    panelLayout->addWidget(group);

    auto *objects = newNamedGroupBox(u"Objects       "_s, this);
    auto *objectsLayout = new QGridLayout(objects);
    objectsLayout->setContentsMargins(compactMargins);
    auto *prefixLabel = new QLabel(u"Prefix"_s, objects);
    m_pfix = new QLineEdit(objects);
    m_pfix->setObjectName(u"pfix"_s);
    m_pfix->setToolTip(u"Object track name prefix"_s);
    prefixLabel->setBuddy(m_pfix);
    m_pfix->setAccessibleName(u"Prefix"_s);
    auto *quantityLabel = new QLabel(u"Qty"_s, objects);
    m_oqty = new QLineEdit(objects);
    m_oqty->setObjectName(u"oqty"_s);
    quantityLabel->setBuddy(m_oqty);
    m_oqty->setAccessibleName(u"Qty"_s);
    m_kincdec[0] = makeButton(u"+"_s, u"kincdec0"_s, u"Increment Object Qty"_s, objects);
    m_kincdec[0]->setAccessibleName(u"Increment Object Qty"_s);
    m_kincdec[1] = makeButton(u"-"_s, u"kincdec1"_s, u"Decrement Object Qty"_s, objects);
    m_kincdec[1]->setAccessibleName(u"Decrement Object Qty"_s);
    for (QPushButton *button : m_kincdec)
        button->setFixedWidth(28);
    for (QLineEdit *field : {m_pfix, m_oqty}) {
        field->setMaximumWidth(60);
        // Focus arriving in either field can choose objects; see eventFilter.
        field->installEventFilter(this);
    }
    objectsLayout->addWidget(prefixLabel, 0, 0);
    objectsLayout->addWidget(m_pfix, 0, 1);
    objectsLayout->addWidget(quantityLabel, 0, 2);
    objectsLayout->addWidget(m_oqty, 0, 3);
    objectsLayout->addWidget(m_kincdec[0], 0, 4);
    objectsLayout->addWidget(m_kincdec[1], 0, 5);
    // The objects key sits at the end of the objects row, apart from the named keys.
    objectsLayout->addWidget(m_fmt[TrackFormats::objectsKey], 0, 6);
    objectsLayout->setColumnStretch(7, 1);
    panelLayout->addWidget(objects);

    connect(m_pfix, &QLineEdit::textEdited, &m_formats,
            m_faults.guard(&m_formats, &TrackFormats::setPfix));
    connect(m_oqty, &QLineEdit::textEdited, &m_formats,
            m_faults.guard(&m_formats, &TrackFormats::setOqty));
    // Plus steps the quantity by 1 and minus by -1. Any limits are left to TrackFormats.
    connect(m_kincdec[0], &QPushButton::clicked, &m_formats,
            m_faults.guard([this] { m_formats.stepObjectQuantity(1); }));
    connect(m_kincdec[1], &QPushButton::clicked, &m_formats,
            m_faults.guard([this] { m_formats.stepObjectQuantity(-1); }));
}

void StemPanel::setTabOrderOfControls()
{
    // Reading order, but from the channel list straight to the port and Add: the
    // object fields choose objects when the focus arrives, so they follow their own
    // "Obj" key at the end rather than lie in the way of a channel list just edited.
    QList<QWidget *> order{m_cbstemname, m_kstemnameAdd, m_kstemnameDel};
    for (int key = 0; key < TrackFormats::namedKeyCount; ++key)
        order.append(m_fmt[std::size_t(key)]);
    order += {m_trkfmt,
              m_rbport[0],
              m_rbport[1],
              m_kadd,
              m_kupdate,
              m_kdelete,
              m_fmt[TrackFormats::objectsKey],
              m_pfix,
              m_oqty,
              m_kincdec[0],
              m_kincdec[1]};
    // Each control is linked to the next, so the list order becomes the Tab order.
    for (qsizetype index = 1; index < order.size(); ++index)
        setTabOrder(order.at(index - 1), order.at(index));
}

void StemPanel::openKeys()
{
    for (ZrKey *key : m_fmt)
        key->open();
    // The keys read their stored captions; the formats' own captions stand.
    refresh();
}

ZrKey &StemPanel::fmt(int key)
{
    return checkedAt(m_fmt, key);
}
QRadioButton &StemPanel::rbport(int index)
{
    return checkedAt(m_rbport, index);
}

bool StemPanel::eventFilter(QObject *watched, QEvent *event)
{
    m_faults.run([&] {
        if (event->type() == QEvent::FocusIn && (watched == m_pfix || watched == m_oqty)) {
            // Only a click or a tab into the field chooses objects, not the window
            // becoming active again.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason ||
                reason == Qt::BacktabFocusReason)
                m_formats.objectFieldFocused();
        } else if (event->type() == QEvent::FocusOut && watched == m_trkfmt) {
            m_formats.trkfmtLostFocus();
        }
    });
    // The event is always passed on, so the fields still get their normal focus handling.
    return QGroupBox::eventFilter(watched, event);
}

void StemPanel::refresh()
{
    for (int key = 0; key < TrackFormats::keyCount; ++key) {
        ZrKey *formatKey = m_fmt[std::size_t(key)];
        // Only a changed caption is assigned, sparing the key needless repaints.
        if (formatKey->caption() != m_formats.caption(key))
            formatKey->assignCaption(m_formats.caption(key));
        // Exactly the key whose number equals litKey() is lit; every other key is turned off.
        formatKey->setlit(m_formats.litKey() == key);
    }
    showText(m_trkfmt, m_formats.trkfmt());
    showText(m_pfix, m_formats.pfix());
    showText(m_oqty, m_formats.oqty());

    m_cbstemname->setEntries(m_names.entries(), m_names.selectedIndex());
    if (m_cbstemname->currentText() != m_editor.stemText()) {
        // Without the blocker, editTextChanged would hand the shown text back to setStemText.
        const QSignalBlocker blocker(m_cbstemname);
        m_cbstemname->setEditText(m_editor.stemText());
    }

    {
        // Checking the first button unchecks the second, which would emit the toggled signal wired
        // to selectPort2. Only the second button is connected, so only it needs blocking.
        const QSignalBlocker blocker(m_rbport[1]);
        m_rbport[0]->setChecked(!m_editor.port2Selected());
        m_rbport[1]->setChecked(m_editor.port2Selected());
    }
    // The second port shows only while the layout's Two Protools flag is on.
    m_rbport[1]->setVisible(m_layout.cbop2());
    m_kupdate->setEnabled(m_editor.updateEnabled());
}
