#include "choicemenu.h"

#include <QSignalBlocker>

ChoiceMenu::ChoiceMenu(QWidget *parent) : QComboBox(parent)
{
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(this, &QComboBox::activated, this, &ChoiceMenu::chosen);
}

void ChoiceMenu::setRows(const QStringList &rows, int selected)
{
    const QSignalBlocker blocker(this);
    clear();
    addItems(rows);
    setCurrentIndex(selected >= 0 && selected < rows.size() ? selected : -1);
}
