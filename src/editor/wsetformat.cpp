/*
 * A dialog that gives one format key a new name and track list. setformat() fills both fields for
 * a key, remembers the key in m_a and brings the window forward. "Set" passes m_a and the fields'
 * text at that moment to TrackFormats::updateformat, then hides. "Abort" only hides. Both actions
 * are connected through m_faults.guard. setformat() has to come first: until then m_a is 0, and
 * "Set" would update key 0.
 */
#include "editor/wsetformat.h"

#include "editor/trackformats.h"
#include "platform/faultguard.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Builds a group box titled `caption` around one line edit and adds it to `layout`, which gives
// the group to the layout's widget. The field's tooltip is `helpTag` and its accessible name is
// the caption.
QLineEdit *addFieldGroup(QVBoxLayout *layout, const QString &caption, const QString &helpTag)
{
    auto *group = new QGroupBox(caption);
    auto *groupLayout = new QVBoxLayout(group);
    auto *field = new QLineEdit(group);
    field->setToolTip(helpTag);
    field->setAccessibleName(caption);
    groupLayout->addWidget(field);
    layout->addWidget(group);
    return field;
}

} // namespace

WSetFormat::WSetFormat(TrackFormats &formats, FaultGuard &faults, QWidget *parent)
    : PopupWindow(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                      Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                      Qt::WindowCloseButtonHint,
                  parent),
      m_formats(formats), m_faults(faults)
{
    setObjectName(u"wsetformat"_s);
    setWindowTitle(u"Set Format"_s);
    resize(294, 185);

    auto *layout = new QVBoxLayout(this);
    m_tname = addFieldGroup(layout, u"Name"_s, u"Enter Stem format here"_s);
    m_tname->setObjectName(u"tname"_s);
    m_tformat = addFieldGroup(layout, u"Track Format"_s,
                              u"Enter stem track list here as a comma separated list"_s);
    m_tformat->setObjectName(u"tformat"_s);

    auto *buttons = new QHBoxLayout;
    auto *kabort = new QPushButton(u"Abort"_s, this);
    kabort->setObjectName(u"kabort"_s);
    auto *kset = new QPushButton(u"Set"_s, this);
    kset->setObjectName(u"kset"_s);
    // Enter in either field presses "Set".
    kset->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(kabort);
    buttons->addWidget(kset);
    layout->addLayout(buttons);

    setKeyButtons(kset, kabort);
    connect(kabort, &QPushButton::clicked, this, m_faults.guard(this, &WSetFormat::kabort_Action));
    connect(kset, &QPushButton::clicked, this, m_faults.guard(this, &WSetFormat::kset_Action));
}

void WSetFormat::setformat(int key, const QString &name, const QString &list)
{
    show();
    raise();
    activateWindow();
    // The key is kept for kset_Action(), which reads it when "Set" is pressed.
    m_a = key;
    m_tformat->setText(list);
    m_tname->setText(name);
    // Focus goes to the name with all its text selected, so typing replaces the old name.
    m_tname->setFocus();
    m_tname->selectAll();
}

void WSetFormat::kset_Action()
{
    // The text is read when "Set" is pressed, so any edits made since setformat() are included.
    m_formats.updateformat(m_a, m_tname->text(), m_tformat->text());
    hide();
}

void WSetFormat::kabort_Action()
{
    hide();
}
