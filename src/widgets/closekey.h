#pragma once

class QAbstractButton;
class QWidget;

// The platform's keys for closing a window (Ctrl+W; Ctrl+F4 too on Windows, Cmd+W on a
// Mac), while `window` is the active window: they press `button`, the window's own way
// out, so that the key does what that button does.
void setCloseKey(QWidget *window, QAbstractButton *button);
// The same keys close `window` as its close box does, for a window without such a
// button.
void setCloseKey(QWidget *window);
