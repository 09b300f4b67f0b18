/*
 * Binds the platform close shortcut to a button or to the window's own close. Each shortcut is a
 * child of the window, so it goes away with the window.
 */
#include "widgets/closekey.h"

#include <QAbstractButton>
#include <QShortcut>

void setCloseKey(QWidget *window, QAbstractButton *button)
{
    QObject::connect(new QShortcut(QKeySequence::Close, window), &QShortcut::activated, button,
                     &QAbstractButton::click);
}

void setCloseKey(QWidget *window)
{
    QObject::connect(new QShortcut(QKeySequence::Close, window), &QShortcut::activated, window,
                     &QWidget::close);
}
