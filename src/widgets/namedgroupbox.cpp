#include "widgets/namedgroupbox.h"

#include <QGroupBox>

QGroupBox *newNamedGroupBox(const QString &caption, QWidget *parent)
{
    // An ampersand in a caption is shown, not taken as a keyboard mnemonic.
    QString title = caption;
    title.replace(u'&', QStringLiteral("&&"));
    auto *group = new QGroupBox(title, parent);
    group->setAccessibleName(caption.trimmed());
    return group;
}
