/*
 * Adjusts each cell's style option before painting, so that own backgrounds survive selection and
 * own text colours keep contrast.
 */
#include "widgets/cellcolourdelegate.h"

#include "widgets/readablecolour.h"

void CellColourDelegate::initStyleOption(QStyleOptionViewItem *option,
                                         const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const bool ownBackground = index.data(Qt::BackgroundRole).isValid();
    // Clearing the selected state lets the style paint the cell's own background brush instead of
    // the highlight.
    if (ownBackground)
        option->state &= ~QStyle::State_Selected;
    // A selected row draws its text in the palette's own highlighted colour.
    if (option->state.testFlag(QStyle::State_Selected) || !index.data(Qt::ForegroundRole).isValid())
        return;
    // Contrast is judged against what the text actually lies on: the cell's brush, or the view's
    // base colour.
    const QColor behind =
        ownBackground ? option->backgroundBrush.color() : option->palette.color(QPalette::Base);
    option->palette.setColor(QPalette::Text,
                             ReadableColour::on(behind, option->palette.color(QPalette::Text)));
}
