#include "namedgroupbox.h"

#include <QGroupBox>

QGroupBox *newNamedGroupBox(const QString &caption, QWidget *parent)
{
    auto *group = new QGroupBox(caption, parent);
    group->setAccessibleName(caption.trimmed());
    return group;
}
