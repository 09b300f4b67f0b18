/*
 * Holds the stem table as a vector of Rows, each with a cells array and per-column bold bits, and
 * serves it to Qt views. The shown columns are followed by one hidden cell. Every cell write goes
 * through asCellText, so tabs and line ends become blanks and the edges are trimmed. This lets
 * getrow and rowFromText turn a row into tab-separated text and back. Writes emit dataChanged only
 * for the shown columns, while bulk loads use insert or reset notifications. Helpers read the
 * port, length and index cells for sending and for grouping continuation rows.
 */
#include "editor/stemtablemodel.h"

#include "text/elidedtext.h"
#include "text/numbertext.h"

#include <QFont>

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

const QColor white(0xFF, 0xFF, 0xFF);

// A tab or line end inside a cell would break its row apart in a layout file, and
// blanks at a cell's edge would not survive it: a file's fields are read trimmed.
bool breaksALine(QChar character)
{
    return character == u'\t' || character == u'\r' || character == u'\n';
}

QString asCellText(QString text)
{
    // Most texts are clean: they are then not copied.
    if (text.contains(u'\t') || text.contains(u'\r') || text.contains(u'\n')) {
        for (QChar &character : text) {
            if (breaksALine(character))
                character = u' ';
        }
    }
    // The rvalue trimmed() can reuse the buffer it was given. For example, " Dx\tStem " becomes
    // "Dx Stem".
    return std::move(text).trimmed();
}

QString heading(int column)
{
    switch (column) {
    case StemTableModel::t_desc:
        return u"Description"_s;
    case StemTableModel::t_name:
        return u"Name"_s;
    case StemTableModel::t_vk1:
        return u"VK #1"_s;
    case StemTableModel::t_vk2:
        return u"VK #2"_s;
    case StemTableModel::t_index:
        return u"Index"_s;
    case StemTableModel::t_tracks:
        return u"tracks"_s;
    case StemTableModel::t_format:
        return u"Fmt/Obj"_s;
    case StemTableModel::t_len:
        return u"Len"_s;
    case StemTableModel::t_start:
        return u"Start Track"_s;
    case StemTableModel::t_ssafe:
        return u"S.Safe"_s;
    case StemTableModel::t_pmast:
        return u"P.Mast"_s;
    case StemTableModel::t_port:
        return u"Port"_s;
    }
    // An unknown column has no heading.
    return {};
}

} // namespace

StemTableModel::StemTableModel(QObject *parent) : QAbstractTableModel(parent) {}

int StemTableModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int StemTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : visibleColumnCount;
}

QVariant StemTableModel::data(const QModelIndex &index, int role) const
{
    // A view asks for a dozen roles of every cell it paints; most have nothing here.
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
    case Qt::FontRole:
        break;
    default:
        return {};
    }
    // Only a top-level index inside the table is answered; anything else gets an empty value.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int row = index.row();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: {
        // A view lays out the whole text of a cell on every paint; no column is wide
        // enough to show more than this, and the cell itself stays whole.
        return elidedtext::elided(cell(row, column), maxShownLength);
    }
    case Qt::BackgroundRole: {
        const QColor back = getbackcolor(row, column);
        // Only a non-empty cell in a coloured column, S.Safe or P.Mast, gets a background. An
        // empty S.Safe cell keeps the view's default.
        if (!cell(row, column).isEmpty() && back != white)
            return back;
        return {};
    }
    case Qt::ForegroundRole:
        // The text colour follows the same rule, so it changes only where the background does.
        if (!cell(row, column).isEmpty() && getbackcolor(row, column) != white)
            return gettextcolor(row, column);
        return {};
    case Qt::FontRole:
        if (cellBold(row, column)) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    default:
        return {};
    }
}

QVariant StemTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and out-of-range sections fall back to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= visibleColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return heading(section);
    return {};
}

const StemTableModel::Row &StemTableModel::rowAt(int row) const
{
    if (row < 0 || std::size_t(row) >= m_rows.size())
        throw std::out_of_range("stem table row " + std::to_string(row));
    return m_rows[std::size_t(row)];
}

StemTableModel::Row &StemTableModel::rowAt(int row)
{
    // This reuses the const bounds check. The const_cast is sound because this object is not
    // const.
    return const_cast<Row &>(std::as_const(*this).rowAt(row));
}

void StemTableModel::checkColumn(int column, int columnLimit)
{
    if (column < 0 || column >= columnLimit)
        throw std::out_of_range("stem table column " + std::to_string(column));
}

QString StemTableModel::cell(int row, int column) const
{
    // The limit of one past the shown columns admits the hidden cell.
    checkColumn(column, visibleColumnCount + 1);
    return rowAt(row).cells[std::size_t(column)];
}

QStringView StemTableModel::cellView(int row, int column) const
{
    checkColumn(column, visibleColumnCount + 1);
    return rowAt(row).cells[std::size_t(column)];
}

void StemTableModel::setCell(int row, int column, const QString &text)
{
    checkColumn(column, visibleColumnCount + 1);
    QString &stored = rowAt(row).cells[std::size_t(column)];
    // The comparison is made after cleaning, so writing "Dx " over "Dx" changes nothing and emits
    // nothing.
    const QString cellText = asCellText(text);
    if (stored == cellText)
        return;
    stored = cellText;
    // The hidden cell has no view column, so its changes are not announced.
    if (column < visibleColumnCount)
        emit dataChanged(index(row, column), index(row, column));
}

bool StemTableModel::cellBold(int row, int column) const
{
    // Bold marks exist only for the shown columns; the hidden cell is refused here.
    checkColumn(column, visibleColumnCount);
    return rowAt(row).bold.test(std::size_t(column));
}

void StemTableModel::setCellBold(int row, int column, bool bold)
{
    checkColumn(column, visibleColumnCount);
    Row &target = rowAt(row);
    if (target.bold.test(std::size_t(column)) == bold)
        return;
    target.bold.set(std::size_t(column), bold);
    emit dataChanged(index(row, column), index(row, column), {Qt::FontRole});
}

int StemTableModel::appendRow()
{
    const int row = int(m_rows.size());
    insertRowAt(row);
    return row;
}

void StemTableModel::insertRowAt(int row)
{
    if (row < 0 || std::size_t(row) > m_rows.size())
        throw std::out_of_range("stem table insert at " + std::to_string(row));
    beginInsertRows({}, row, row);
    m_rows.insert(m_rows.begin() + row, Row{});
    endInsertRows();
}

void StemTableModel::removeRowAt(int row)
{
    // Called only for its bounds check, so a bad row throws before views are told of a removal.
    rowAt(row);
    beginRemoveRows({}, row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
}

void StemTableModel::removeAllRows()
{
    // An empty table is not reset, so listeners such as the slot chooser are not woken for
    // nothing.
    if (m_rows.empty())
        return;
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void StemTableModel::setRows(std::vector<Row> rows)
{
    // Always resets, even when the rows are equal; callers compare first if they need to.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

QString StemTableModel::getrow(int row) const
{
    const Row &source = rowAt(row);
    QString text;
    // Each shown cell is followed by a tab, then the hidden cell is added last, giving
    // visibleColumnCount tabs in all.
    for (int column = 0; column < visibleColumnCount; ++column) {
        text += source.cells[std::size_t(column)];
        text += u'\t';
    }
    text += source.cells[hiddenColumn];
    return text;
}

StemTableModel::Row StemTableModel::rowFromText(QStringView text)
{
    Row row;
    std::size_t column = 0;
    // A field holds no tab; only a line end can still need a blank in its place, and
    // the lines of a file hold none.
    const bool lineEnds = text.contains(u'\r') || text.contains(u'\n');
    // Fields beyond the hidden cell have nowhere to go and are dropped.
    for (const QStringView field : text.tokenize(u'\t')) {
        // Extra fields are dropped. With fewer fields, the remaining cells stay empty.
        if (column == row.cells.size())
            break;
        QString cell = field.trimmed().toString();
        row.cells[column++] = lineEnds ? asCellText(std::move(cell)) : std::move(cell);
    }
    return row;
}

void StemTableModel::Rowadd(const QString &text)
{
    appendRowTexts({QStringView(text)});
}

void StemTableModel::appendRowTexts(const QList<QStringView> &texts)
{
    // An empty list returns before beginInsertRows, which cannot take a last row before its first.
    if (texts.isEmpty())
        return;
    std::vector<Row> added;
    added.reserve(std::size_t(texts.size()));
    for (const QStringView text : texts)
        added.push_back(rowFromText(text));

    const int first = int(m_rows.size());
    // One notification covers the whole batch: three texts appended to five rows announce rows 5
    // to 7.
    beginInsertRows({}, first, first + int(added.size()) - 1);
    m_rows.insert(m_rows.end(), std::make_move_iterator(added.begin()),
                  std::make_move_iterator(added.end()));
    endInsertRows();
}

void StemTableModel::setColumnNumbers(int column, const std::vector<std::optional<qint64>> &numbers)
{
    checkColumn(column, visibleColumnCount + 1);
    if (numbers.size() != m_rows.size())
        throw std::out_of_range("stem table column of " + std::to_string(numbers.size()) +
                                " numbers for " + std::to_string(m_rows.size()) + " rows");
    // Changed rows are announced in runs. If rows 1, 2 and 4 change, rows 1 to 2 and row 4 are
    // announced as two ranges.
    int runStart = -1;
    for (int row = 0; row < int(m_rows.size()); ++row) {
        const std::optional<qint64> &number = numbers[std::size_t(row)];
        QString &stored = m_rows[std::size_t(row)].cells[std::size_t(column)];
        // An empty optional leaves the cell as it is. So does a cell that already reads as the
        // number, so its text is kept.
        if (number && !numbertext::isDecimalOf(stored, *number)) {
            stored = QString::number(*number);
            if (runStart < 0)
                runStart = row;
        } else if (runStart >= 0) {
            announceChanged(runStart, row - 1, column);
            runStart = -1;
        }
    }
    // A run still open at the end reaches the last row.
    if (runStart >= 0)
        announceChanged(runStart, int(m_rows.size()) - 1, column);
}

void StemTableModel::announceChanged(int firstRow, int lastRow, int column)
{
    if (column < visibleColumnCount)
        emit dataChanged(index(firstRow, column), index(lastRow, column));
}

QString StemTableModel::port1()
{
    return u"O/P#1"_s;
}

QString StemTableModel::port2()
{
    return u"O/P#2 (I/P)"_s;
}

bool StemTableModel::isContinuationRow(int row) const
{
    // The literal "6" is tied to continuationIndex, so a change to one fails to compile until the
    // other follows. This is an exact text match, while indexReadsAsContinuation reads the cell as
    // a number.
    static_assert(continuationIndex == 6);
    return cellView(row, t_index) == u"6";
}

bool StemTableModel::indexReadsAsContinuation(int row) const
{
    return numbertext::numericValue(cellView(row, t_index)) == continuationIndex;
}

bool StemTableModel::isOnPort(int row, const QString &port) const
{
    // Letter case changes no length here, so texts of two lengths never match.
    const QStringView cellPort = cellView(row, t_port);
    // The exact comparison is tried first, since it is cheaper, and the case-insensitive one is
    // tried after.
    return cellPort.size() == port.size() &&
           (cellPort == port || cellPort.compare(port, Qt::CaseInsensitive) == 0);
}

bool StemTableModel::isExactlyOnPort(int row, const QString &port) const
{
    return cellView(row, t_port) == port;
}

QString StemTableModel::sentPort(int row) const
{
    // Anything other than the exact second-port text goes out as port 1: "o/p#2 (i/p)" is sent on
    // port 1 even though isOnPort matches it to port 2.
    return isExactlyOnPort(row, port2()) ? port2() : port1();
}

int StemTableModel::sentTrackCount(int row) const
{
    QStringView length = cellView(row, t_len);
    // A leading '*' is skipped, so "*8" counts as 8 tracks. The count is capped at tracksPerRow.
    if (length.startsWith(u'*'))
        length = length.sliced(1);
    return std::min(numbertext::numericValue(length), tracksPerRow);
}

int StemTableModel::stemRowOf(int row) const
{
    // Walks up past continuation rows to the row that starts their stem, stopping at row 0 even if
    // that row is a continuation.
    while (row > 0 && isContinuationRow(row))
        --row;
    return row;
}

QColor StemTableModel::getbackcolor(int row, int column) const
{
    // Called only for the bounds check; the colour depends on the column alone.
    rowAt(row);
    if (column == t_ssafe)
        return QColor(0x00, 0xFF, 0x00);
    if (column == t_pmast)
        return QColor(0xFF, 0x00, 0x00);
    return white;
}

QColor StemTableModel::gettextcolor(int row, int column) const
{
    rowAt(row);
    if (column == t_pmast)
        return white;
    return QColor(0x00, 0x00, 0x00);
}

QString StemTableModel::columnWidths(bool showAll, bool vk1x2)
{
    // showAll takes precedence over vk1x2. vk1x2 keeps the fourth width, and without either only
    // the first three are non-zero.
    if (showAll)
        return u"130,60,70,70,70,70,*"_s;
    if (vk1x2)
        return u"130,60,70,70,0,0,*"_s;
    return u"130,60,70,0,0,0,*"_s;
}
