#include "editor/stemslotchooser.h"

#include "editor/stemlayout.h"
#include "editor/stemtablemodel.h"

using namespace Qt::StringLiterals;

StemSlotChooser::StemSlotChooser(StemLayout &layout, QObject *parent)
    : QObject(parent), m_layout(layout), m_table(layout.table())
{
    // Rows that move (an undo, a delete) leave the dialog's row and offer behind: it
    // closes rather than set a slot on another stem.
    const auto closeChoice = [this] {
        if (m_choosing)
            kabort();
    };
    connect(&m_table, &StemTableModel::modelReset, this, closeChoice);
    connect(&m_table, &StemTableModel::rowsInserted, this, closeChoice);
    connect(&m_table, &StemTableModel::rowsRemoved, this, closeChoice);
}

void StemSlotChooser::Settype(const QString &text, int column, int row)
{
    m_row = row;
    m_column = column;
    m_choosing = true;
    m_entries.clear();
    // "Vk-1" on purpose: the titles stay word for word as users know them.
    if (column == StemTableModel::t_vk1)
        m_title = u"Vk-1 #1 Stem "_s;
    else if (column == StemTableModel::t_vk2)
        m_title = u"Vk-1 #2 Stem "_s;
    buildstem(text);
    emit popupRequested(m_title);
}

QString StemSlotChooser::stemName() const
{
    return m_row < m_table.rowCount() ? m_table.cell(m_row, StemTableModel::t_name) : QString();
}

void StemSlotChooser::buildstem(const QString &current)
{
    m_entries = {current, QString()};
    for (int slot = 1; slot <= slotCount; ++slot) {
        const QString candidate = u"Stem "_s + QString::number(slot);
        bool taken = false;
        for (int row = 0; row < m_table.rowCount() && !taken; ++row)
            taken =
                m_table.cell(row, m_column).trimmed().compare(candidate, Qt::CaseInsensitive) == 0;
        if (!taken)
            m_entries.append(candidate);
    }
    m_selected = 0;
}

void StemSlotChooser::choose(int entry)
{
    if (entry >= 0 && entry < m_entries.size())
        m_selected = entry;
}

void StemSlotChooser::kset()
{
    // The dialog does not block the table: its row may have gone in the meantime.
    if (m_choosing && m_row < m_table.rowCount()) {
        m_layout.history().recordEdit([this] {
            const QString slot = m_entries.value(m_selected);
            m_table.setCell(m_row, m_column, slot);
            if (m_column == StemTableModel::t_vk1)
                m_table.setCell(m_row, StemTableModel::t_vk2, slot);
            const QString name = m_table.cell(m_row, StemTableModel::t_name);
            return slot.isEmpty() ? u"Unlink %1"_s.arg(name) : u"Link %1 to %2"_s.arg(name, slot);
        });
    }
    m_choosing = false;
    emit closeRequested();
}

void StemSlotChooser::kabort()
{
    m_choosing = false;
    emit closeRequested();
}
