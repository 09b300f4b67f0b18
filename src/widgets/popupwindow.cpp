/*
 * Implements a plain top-level window that behaves like a dialog. setKeyButtons() wires the
 * Return, Enter, Escape and close keys to buttons. popup() then positions the window at the
 * pointer, shows it and gives it focus.
 */
#include "widgets/popupwindow.h"

#include "widgets/closekey.h"

#include <QAbstractButton>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>

PopupWindow::PopupWindow(Qt::WindowFlags flags, QWidget *parent) : QWidget(parent, flags) {}

void PopupWindow::setKeyButtons(QAbstractButton *defaultButton, QAbstractButton *escapeButton)
{
    // A plain window has no default button of its own, unlike a dialog.
    for (const QKeySequence &key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)})
        connect(new QShortcut(key, this), &QShortcut::activated, defaultButton,
                &QAbstractButton::click);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, escapeButton,
            &QAbstractButton::click);
    // The close key goes to the same button as Escape.
    setCloseKey(this, escapeButton);
}

QPoint PopupWindow::popupPosition(QPoint mouse, int width, int screenWidth)
{
    // The window opens 40 px to the right of the pointer unless it would pass the screen width.
    // Pointer x 1800, width 300, screen 1920: 2140 > 1920, so left = 1460.
    const int left = screenWidth < mouse.x() + width + 40 ? mouse.x() - width - 40 : mouse.x() + 40;
    return {left, mouse.y()};
}

void PopupWindow::popup(const QString &title)
{
    const QScreen *firstScreen = QGuiApplication::primaryScreen();
    // With no screen the width is 0, so any pointer position places the window on the left side.
    const int screenWidth = firstScreen ? firstScreen->geometry().width() : 0;
    move(popupPosition(QCursor::pos(), width(), screenWidth));
    setWindowTitle(title);
    show();
    raise();
    // Raising and activating make the window take the keyboard at once, so its shortcuts work.
    activateWindow();
}
