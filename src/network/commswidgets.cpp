/*
 * Factory helpers that give the communications tabs named keys and read-only help texts built the
 * same way.
 */
#include "network/commswidgets.h"

#include <QPlainTextEdit>
#include <QPushButton>

QPushButton *newCommsButton(const QString &caption, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // With autoDefault off, pressing Enter in a field never presses this key.
    button->setAutoDefault(false);
    return button;
}

QPlainTextEdit *newHelpText(const QStringList &lines, const QString &name, QWidget *parent)
{
    auto *text = new QPlainTextEdit(parent);
    text->setObjectName(name);
    // An empty list leaves the accessible name empty.
    text->setAccessibleName(lines.value(0));
    text->setReadOnly(true);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text->setPlainText(lines.join(u'\n'));
    return text;
}
