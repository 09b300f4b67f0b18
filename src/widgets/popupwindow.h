#pragma once

#include <QWidget>

class QAbstractButton;

// A small non-modal dialog window that opens next to the mouse pointer.
class PopupWindow : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PopupWindow)

public:
    explicit PopupWindow(Qt::WindowFlags flags, QWidget *parent = nullptr);

    // Return and Enter press `defaultButton`; Escape and the platform's key for closing
    // a window press `escapeButton`, as in a dialog.
    void setKeyButtons(QAbstractButton *defaultButton, QAbstractButton *escapeButton);

    // Places the window beside the pointer and shows it.
    void popup(const QString &title);

    // Left edge and top for a window `width` wide opened at the pointer `mouse`: to the
    // right of the pointer, or to its left when the screen ends too soon.
    static QPoint popupPosition(QPoint mouse, int width, int screenWidth);
};
