#pragma once

#include <QWidget>

// The "Help" tab: why the computer and the units must share a subnet.
class HelpTab final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HelpTab)

public:
    explicit HelpTab(QWidget *parent = nullptr);
};
