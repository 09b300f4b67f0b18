/*
 * Edits the stem table from the panel's state, each user action going through the layout history's
 * recordEdit() as one undo step. kadd(), updlist() and clicks on a row's port cell write the panel
 * into a stem row with Updatestem(), which adds a continuation row for every further 16 tracks and
 * then renumbers both ports' start tracks. Readstem() runs the other way, loading a clicked row
 * back into the stem text, the track formats and the port selection. Actions nest: a port click
 * runs updlist() inside its own recorded edit, so the two make one step.
 */
#include "editor/stemeditor.h"

#include "editor/stemlayout.h"
#include "editor/stemnamelist.h"
#include "editor/stemslotchooser.h"
#include "editor/stemtablemodel.h"
#include "editor/trackformats.h"
#include "platform/dialogprovider.h"
#include "text/channellist.h"
#include "text/numbertext.h"
#include "text/zrsr.h"

using namespace Qt::StringLiterals;

StemEditor::StemEditor(StemLayout &layout, TrackFormats &formats, StemNameList &names,
                       StemSlotChooser &slotChooser, DialogProvider &dialogs, QObject *parent)
    : QObject(parent), m_layout(layout), m_table(layout.table()), m_formats(formats),
      m_names(names), m_slotChooser(slotChooser), m_dialogs(dialogs),
      // Held by value, so the model must not become its parent.
      m_selection(&m_table, nullptr)
{
    connect(&m_names, &StemNameList::entryChosen, this, &StemEditor::setStemText);
    // Sets the field directly rather than through selectPort2(), so listeners get a single
    // changed().
    connect(&m_layout, &StemLayout::cbop2Changed, this, [this](bool on) {
        // Without the second port only "O/P#1" can be chosen.
        if (!on)
            m_port2Selected = false;
        emit changed();
    });
}

int StemEditor::selectedRow() const
{
    const QModelIndexList rows = m_selection.selectedRows();
    // Only the first selected row counts; -1 when nothing is selected.
    return rows.isEmpty() ? -1 : rows.constFirst().row();
}

void StemEditor::selectRow(int row)
{
    // Selects the whole row and makes it current, replacing any earlier selection.
    m_selection.select(m_table.index(row, 0), QItemSelectionModel::ClearAndSelect |
                                                  QItemSelectionModel::Rows |
                                                  QItemSelectionModel::Current);
}

void StemEditor::setStemText(const QString &text)
{
    // Only a real change is announced.
    if (text == m_stemText)
        return;
    m_stemText = text;
    emit changed();
}

void StemEditor::selectPort2(bool selected)
{
    if (selected == m_port2Selected)
        return;
    m_port2Selected = selected;
    emit changed();
}

bool StemEditor::Checkstemname()
{
    const QString text = m_stemText;
    // A text under 8 characters without a comma becomes name and description at once: "Dx" turns
    // into "Dx,Dx", and that rewritten text is what later steps use.
    if (text.size() < 8) {
        // A short text that already has its comma is taken as typed.
        if (!text.contains(u','))
            setStemText(text + u',' + text);
        return true;
    }
    if (text.contains(u','))
        return true;
    // The double blank on purpose: the message stays word for word.
    m_dialogs.showMessage(
        u"No Comma in stem name definitions, the format is  VK-X name,description"_s);
    return false;
}

void StemEditor::kadd()
{
    m_layout.history().recordEdit([this] {
        // A rejected name leaves the table untouched and returns an empty caption, so no step is
        // recorded.
        if (!Checkstemname())
            return QString();
        const int row = m_table.appendRow();
        // The new row's 0-based index plus one: the fourth row gets "Stem 4" in both slot columns.
        const QString slot = u"Stem "_s + QString::number(row + 1);
        m_table.setCell(row, StemTableModel::t_vk1, slot);
        m_table.setCell(row, StemTableModel::t_vk2, slot);
        Updatestem(row);
        return u"Add "_s + m_table.cell(row, StemTableModel::t_name);
    });
}

void StemEditor::Updatestem(int row)
{
    if (m_port2Selected)
        m_layout.setCbop2(true);

    QString description = m_stemText;
    // Going by its use here, splitcomma returns the part before the comma as the name and leaves
    // the rest in `description`.
    const QString name = zrsr::splitcomma(description).trimmed();
    description = description.trimmed();
    m_table.setCell(row, StemTableModel::t_name, name);
    m_table.setCell(row, StemTableModel::t_desc, description);
    m_table.setCell(row, StemTableModel::t_index, QString::number(m_formats.fmtindex()));
    m_table.setCell(row, StemTableModel::t_format,
                    m_formats.objectsLit() ? m_formats.pfix() : m_formats.sformat());
    m_table.setCell(row, StemTableModel::t_tracks, m_formats.trkfmt());
    // Each further 16 channels get a continuation row: 40 channels leave 24, giving one row of Len
    // 16, then 8, giving one of Len 8.
    const int count = channellist::channelCount(m_formats.trkfmt());
    m_table.setCell(row, StemTableModel::t_len, QString::number(count));
    const QString port = m_port2Selected ? StemTableModel::port2() : StemTableModel::port1();
    m_table.setCell(row, StemTableModel::t_port, port);

    // Decided before the loop, because appending the first continuation row makes the stem row no
    // longer the last one.
    const bool last = row == m_table.rowCount() - 1;
    const QString stemName = m_table.cell(row, StemTableModel::t_name);
    const QString stemDescription = m_table.cell(row, StemTableModel::t_desc);
    int continuation = row;
    for (int remaining = count - tracksPerRow; remaining > 0; remaining -= tracksPerRow) {
        ++continuation;
        if (last) {
            m_table.appendRow();
            const QString slot = u"Stem "_s + QString::number(continuation + 1);
            m_table.setCell(continuation, StemTableModel::t_vk1, slot);
            m_table.setCell(continuation, StemTableModel::t_vk2, slot);
        } else {
            // Inserted under the stem, pushing later rows down; only appended rows get "Stem N"
            // slot names.
            m_table.insertRowAt(continuation);
        }
        m_table.setCell(continuation, StemTableModel::t_desc, u"* "_s + stemDescription + u" *"_s);
        m_table.setCell(continuation, StemTableModel::t_port, port);
        m_table.setCell(continuation, StemTableModel::t_name,
                        stemName.left(3) + QString::number(continuation - row));
        m_table.setCell(continuation, StemTableModel::t_len,
                        QString::number(std::min(remaining, tracksPerRow)));
        m_table.setCell(continuation, StemTableModel::t_index,
                        QString::number(StemTableModel::continuationIndex));
    }

    numberAllTracks();
}

void StemEditor::Readstem(int row)
{
    setStemText(m_table.cell(row, StemTableModel::t_name) + u',' +
                m_table.cell(row, StemTableModel::t_desc));
    const QString index = m_table.cell(row, StemTableModel::t_index);
    m_formats.Formatkey(numbertext::numericValue(index));
    const QString format = m_table.cell(row, StemTableModel::t_format);
    if (m_formats.objectsLit())
        m_formats.setPfix(format);
    else
        m_formats.setSformat(format);
    m_formats.setTrkfmt(m_table.cell(row, StemTableModel::t_tracks));
    if (index == u"5"_s)
        m_formats.setOqty(m_table.cell(row, StemTableModel::t_len));
    // A row on port 1 clears the port-2 selection; any other row leaves that selection as it was.
    if (m_table.isOnPort(row, StemTableModel::port1()))
        selectPort2(false);
}

void StemEditor::removeContinuationRows(int stemRow)
{
    // Whatever the stem's format: a user channel list can be longer than 16 too.
    while (stemRow + 1 < m_table.rowCount() && m_table.isContinuationRow(stemRow + 1))
        m_table.removeRowAt(stemRow + 1);
}

std::optional<int> StemEditor::takeSelectedStem(const QString &noSelectionMessage)
{
    const int selected = selectedRow();
    if (selected < 0) {
        m_dialogs.showMessage(noSelectionMessage);
        return std::nullopt;
    }
    // A click on a continuation row acts on the stem row above it.
    const int stemRow = m_table.stemRowOf(selected);
    // Removed here so that Updatestem() builds them again for the current track count, or so that
    // a delete takes the whole stem; both happen inside the caller's step, so undo brings them
    // back.
    removeContinuationRows(stemRow);
    return stemRow;
}

void StemEditor::updlist()
{
    // When called from a port click, this runs inside that click's step and its caption gives way
    // to the click's "Move" caption.
    m_layout.history().recordEdit([this] {
        const std::optional<int> stemRow = takeSelectedStem(u"Select Stem to update"_s);
        if (!stemRow)
            return QString();
        Updatestem(*stemRow);
        return u"Update "_s + m_table.cell(*stemRow, StemTableModel::t_name);
    });
}

void StemEditor::deletecurrentstem()
{
    m_layout.history().recordEdit([this] {
        const std::optional<int> stemRow = takeSelectedStem(u"Select Stem to delete"_s);
        if (!stemRow)
            return QString();
        // Read before the row goes.
        const QString name = m_table.cell(*stemRow, StemTableModel::t_name);
        m_table.removeRowAt(*stemRow);
        return u"Delete "_s + name;
    });
}

void StemEditor::kclear()
{
    m_layout.history().recordEdit([this] {
        // Clearing the rows and turning "Two Protools" off form one step, so a single undo
        // restores both.
        m_table.removeAllRows();
        m_layout.setCbop2(false);
        return u"Clear All"_s;
    });
}

void StemEditor::clearSelected()
{
    m_layout.history().recordEdit([this] {
        const int selected = selectedRow();
        if (selected < 0)
            return QString();
        // Removes only the selected row itself, even a continuation row, without mapping it to its
        // stem.
        const QString name = m_table.cell(selected, StemTableModel::t_name);
        m_table.removeRowAt(selected);
        return u"Clear "_s + name;
    });
}

void StemEditor::kstemname_add1()
{
    // The check may first rewrite a short name as "name,name", and that text is what gets added.
    if (Checkstemname())
        m_names.Addt(m_stemText);
}

void StemEditor::kstemname_del1()
{
    m_names.Delt(m_stemText);
}

void StemEditor::lbstem_CellClick(int row, int column)
{
    m_layout.history().recordEdit([this, row, column] {
        clickCell(row, column);
        // The stem row's name, so a move started from a continuation row is captioned with its
        // stem.
        const QString name = m_table.cell(m_table.stemRowOf(row), StemTableModel::t_name);
        switch (column) {
        case StemTableModel::t_port:
            // Read after clickCell(), so the caption names the port the stem moved to.
            return u"Move %1 to %2"_s.arg(name, m_table.cell(row, StemTableModel::t_port));
        case StemTableModel::t_ssafe:
            // A click that only selects and reads the row leaves the layout unchanged and records
            // no step.
            return u"Safe Mark of %1"_s.arg(m_table.cell(row, StemTableModel::t_name));
        case StemTableModel::t_pmast:
            return u"Print Master Mark of %1"_s.arg(m_table.cell(row, StemTableModel::t_name));
        default:
            return u"Edit %1"_s.arg(name);
        }
    });
}

void StemEditor::clickCell(int row, int column)
{
    // Selecting first matters: updlist() acts on the selected row, and Readstem() loads the panel
    // that Updatestem() writes back.
    selectRow(row);
    Readstem(row);
    switch (column) {
    case StemTableModel::t_port:
        if (m_table.cell(row, StemTableModel::t_format).trimmed().isEmpty()) {
            m_dialogs.showMessage(u"Must be start of stem"_s);
            return;
        }
        // Flips the port: a row on port 1 selects port 2 and any other row selects port 1, then
        // the stem is rewritten on that port.
        selectPort2(m_table.isOnPort(row, StemTableModel::port1()));
        updlist();
        break;
    case StemTableModel::t_ssafe:
    case StemTableModel::t_pmast: {
        const QString mark = column == StemTableModel::t_ssafe ? u"S.Safe"_s : u"PM"_s;
        // Bold is set on every click; the mark's text toggles between the mark and empty.
        m_table.setCellBold(row, column, true);
        m_table.setCell(row, column, m_table.cell(row, column).isEmpty() ? mark : QString());
        break;
    }
    case StemTableModel::t_vk1:
    case StemTableModel::t_vk2:
        m_slotChooser.Settype(m_table.cell(row, column), column, row);
        break;
    default:
        // Update is offered only for a row whose index does not read as a continuation row.
        m_updateEnabled = !m_table.indexReadsAsContinuation(row);
        emit changed();
        break;
    }
}

void StemEditor::numbertracks(const QString &port)
{
    numberTracks({port});
}

void StemEditor::numberAllTracks()
{
    numberTracks({StemTableModel::port1(), StemTableModel::port2()});
}

void StemEditor::numberTracks(const QStringList &ports)
{
    // The start-track field of O/P#1 is never shown, so every port counts from 1. Wide
    // enough that no "Len" a file can hold makes the sum overflow.
    std::vector<qint64> counters(std::size_t(ports.size()), 1);
    // Rows on none of the given ports keep no value in `starts`.
    std::vector<std::optional<qint64>> starts(std::size_t(m_table.rowCount()));
    for (int row = 0; row < m_table.rowCount(); ++row) {
        // Each row counts toward the first given port it is on.
        const auto port = std::find_if(ports.cbegin(), ports.cend(), [&](const QString &text) {
            return m_table.isOnPort(row, text);
        });
        if (port == ports.cend())
            continue;
        qint64 &counter = counters[std::size_t(port - ports.cbegin())];
        starts[std::size_t(row)] = counter;
        // Adds at most 16 per row: on one port, Len 16 and then 8 give starts 1 and 17, and the
        // next row starts at 25.
        counter += std::min(tracksPerRow,
                            numbertext::numericValue(m_table.cellView(row, StemTableModel::t_len)));
    }
    m_table.setColumnNumbers(StemTableModel::t_start, starts);
}

void StemEditor::setTwoProtools(bool on)
{
    // When setting the option leaves the layout as it was, record() adds no step.
    m_layout.history().recordEdit([this, on] {
        m_layout.setCbop2(on);
        return on ? u"Two Protools On"_s : u"Two Protools Off"_s;
    });
}
