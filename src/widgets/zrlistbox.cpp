/*
 * A read-only table view that selects one whole row at a time, sizes its columns from a
 * comma-separated width list and turns Space, Return or Enter on a cell into the cellKeyPressed
 * signal. setColumnWidths stores the list and applies it at once. Every resize applies it again,
 * so columns of shared width follow the viewport. Without a model nothing is applied until a later
 * call or resize.
 */
#include "widgets/zrlistbox.h"

#include "widgets/cellcolourdelegate.h"

#include <QHeaderView>
#include <QKeyEvent>

using namespace Qt::StringLiterals;

ZrListBox::ZrListBox(QWidget *parent) : QTableView(parent)
{
    setItemDelegate(new CellColourDelegate(this));
    setShowGrid(true);
    setGridStyle(Qt::SolidLine);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setWordWrap(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab leaves the table for the next control; the arrow keys move between cells.
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows are fixed at the font's line height plus 6 pixels, so they do not grow with their
    // content.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // A click on a heading neither sorts nor selects: the row order is the layout.
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
}

// Each item gives one column's width. Blank, non-numeric, negative or absent items become -1,
// which means the column shares the spare width, and items beyond columnCount are dropped. For
// "40,,0,x" and five columns the result is 40, -1, 0, -1, -1.
QList<int> ZrListBox::parseColumnWidths(const QString &widthList, int columnCount)
{
    QList<int> widths(columnCount, -1);
    const QStringList items = widthList.split(u',');
    for (qsizetype column = 0; column < std::min<qsizetype>(items.size(), columnCount); ++column) {
        bool isNumber = false;
        const int width = items.at(column).trimmed().toInt(&isNumber);
        if (isNumber && width >= 0)
            widths[column] = width;
    }
    return widths;
}

void ZrListBox::setColumnWidths(const QString &widthList)
{
    m_widthList = widthList;
    applyColumnWidths();
}

void ZrListBox::applyColumnWidths()
{
    if (!model())
        return;
    const QList<int> widths = parseColumnWidths(m_widthList, model()->columnCount());
    int fixedWidth = 0;
    int sharedColumns = 0;
    for (int width : widths) {
        if (width < 0)
            ++sharedColumns;
        else
            fixedWidth += width;
    }
    // Zero-width columns count as fixed columns of no width. With a viewport of 400, one fixed
    // column of 40 and three shared columns, each shared column gets (400 - 40) / 3 = 120. No
    // shared column goes below 30, even when the fixed columns fill the viewport.
    const int sharedWidth =
        sharedColumns > 0 ? std::max(30, (viewport()->width() - fixedWidth) / sharedColumns) : 0;
    for (qsizetype column = 0; column < widths.size(); ++column) {
        const int width = widths.at(column);
        // Every non-zero column is unhidden, which undoes a hide left by an earlier list.
        setColumnHidden(int(column), width == 0);
        if (width != 0)
            setColumnWidth(int(column), width < 0 ? sharedWidth : width);
    }
}

int ZrListBox::selectedRow() const
{
    if (!selectionModel())
        return -1;
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void ZrListBox::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    applyColumnWidths();
}

void ZrListBox::keyPressEvent(QKeyEvent *event)
{
    const bool choose = event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
                        event->key() == Qt::Key_Enter;
    // Auto-repeats of a held key are dropped, so one press emits once. Without a current cell the
    // key goes to the table's own handling.
    if (choose && currentIndex().isValid() && !event->isAutoRepeat()) {
        emit cellKeyPressed(currentIndex());
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}
