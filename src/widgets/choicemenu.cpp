/*
 * Wraps a combo box that reports only user picks of a new row. setRows() refills it silently, and
 * m_chosen remembers the last row so repeats are dropped.
 */
#include "widgets/choicemenu.h"

#include <QSignalBlocker>

ChoiceMenu::ChoiceMenu(QWidget *parent) : QComboBox(parent)
{
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(this, &QComboBox::activated, this, &ChoiceMenu::activate);
}

void ChoiceMenu::activate(int row)
{
    // Choosing the row already chosen emits nothing.
    if (row == m_chosen)
        return;
    m_chosen = row;
    emit chosen(row);
}

void ChoiceMenu::setRows(const QStringList &rows, int selected)
{
    // The blocker keeps clear() and setCurrentIndex() from emitting the combo box's own signals.
    const QSignalBlocker blocker(this);
    clear();
    addItems(rows);
    // An out-of-range selection becomes -1, which shows no row.
    m_chosen = selected >= 0 && selected < rows.size() ? selected : -1;
    setCurrentIndex(m_chosen);
}
