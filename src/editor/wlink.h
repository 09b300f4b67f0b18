#pragma once

#include "widgets/popupwindow.h"

class FaultGuard;
class QComboBox;
class StemSlotChooser;

// "Link To": picks the stem slot of one VK cell; opens next to the mouse.
class WLink final : public PopupWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WLink)

public:
    WLink(StemSlotChooser &chooser, FaultGuard &faults, QWidget *parent = nullptr);

    QComboBox &plink() { return *m_plink; }

    // Refills the menu from the chooser and shows the dialog beside the pointer.
    void showChoice(const QString &title);

    // The dialog's size at the usual font; it grows when its content needs more.
    static constexpr QSize designSize{146, 101};

protected:
    void changeEvent(QEvent *event) override;

private:
    void fitToContent();

    StemSlotChooser &m_chooser;
    FaultGuard &m_faults;
    QComboBox *m_plink;
};
