/*
 * Shows what a verify found: a note on what was compared, then for each unit a line, followed by a
 * table of the differing cells when that unit differs. All names and notes are shown as plain
 * text. "Write again" emits its request and closes the dialog; Close rejects it. The dialog's size
 * depends on whether any table was added.
 */
#include "app/verifyresultdialog.h"

#include "widgets/closekey.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Word-wrapped, so long unit names and notes break across lines instead of widening the dialog.
QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Names come from the units: shown as they are, never as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// One read-only row per difference across five columns, selected a whole row at a time, with the
// last column stretched to the table's width.
QTableWidget *differenceTable(const QList<LayoutDifference> &differences, QWidget *parent)
{
    auto *table = new QTableWidget(int(differences.size()), 5, parent);
    table->setHorizontalHeaderLabels(
        {u"Row"_s, u"Stem"_s, u"Column"_s, u"In the layout"_s, u"On the unit"_s});
    table->verticalHeader()->setVisible(false);
    // Each row is as tall as one line of text plus 6 pixels.
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->horizontalHeader()->setStretchLastSection(true);
    for (int row = 0; row < differences.size(); ++row) {
        const LayoutDifference &difference = differences.at(row);
        // The cells follow the header's order: the row number, the stem, the column, then the
        // layout's value and the unit's.
        const QStringList cells{QString::number(difference.row), difference.stem, difference.column,
                                difference.inLayout, difference.onUnit};
        for (int column = 0; column < cells.size(); ++column)
            table->setItem(row, column, new QTableWidgetItem(cells.at(column)));
    }
    table->resizeColumnsToContents();
    return table;
}

} // namespace

VerifyResultDialog::VerifyResultDialog(const QList<UnitVerdict> &verdicts, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"verifyresult"_s);
    setWindowTitle(u"Verify"_s);
    auto *layout = new QVBoxLayout(this);
    QLabel *compared = plainLabel(LayoutComparison::comparedNote(), this);
    compared->setObjectName(u"compared"_s);
    compared->setWordWrap(true);
    layout->addWidget(compared);
    for (const UnitVerdict &verdict : verdicts) {
        // A unit with no differences gets only its line and no table.
        if (verdict.differences.isEmpty()) {
            layout->addWidget(plainLabel(verdict.unit + u" holds this layout"_s, this));
            continue;
        }
        // For a unit with 3 differences this reads "differs from this layout in 3 cells:" after
        // the unit's name.
        layout->addWidget(plainLabel(verdict.unit + u" differs from this layout in %1 cells:"_s.arg(
                                                        verdict.differences.size()),
                                     this));
        QTableWidget *table = differenceTable(verdict.differences, this);
        // The unit's name as the table's accessible name tells one unit's table from another's.
        table->setAccessibleName(verdict.unit);
        // A stretch factor of 1 lets the tables share the dialog's spare height.
        layout->addWidget(table, 1);
    }
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *writeAgain = buttons->addButton(u"Write again"_s, QDialogButtonBox::ActionRole);
    writeAgain->setObjectName(u"writeagain"_s);
    QPushButton *closeButton = buttons->addButton(u"Close"_s, QDialogButtonBox::RejectRole);
    closeButton->setObjectName(u"close"_s);
    closeButton->setDefault(true);
    // The request is emitted before the dialog closes.
    connect(writeAgain, &QPushButton::clicked, this, [this] {
        emit writeAgainRequested();
        close();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setCloseKey(this, closeButton);
    layout->addWidget(buttons);
    // With any table the dialog opens at 600 by 360 to give the tables room; with lines only, it
    // is at least 420 wide and shrinks to its text.
    const bool anyDifference =
        std::any_of(verdicts.cbegin(), verdicts.cend(),
                    [](const UnitVerdict &verdict) { return !verdict.differences.isEmpty(); });
    if (anyDifference) {
        resize(600, 360);
    } else {
        setMinimumWidth(420);
        adjustSize();
    }
}
