// The editor's costliest edits beside a floor: a minimal table model and view that do
// the same work on the same rows, so that the ratio shows what the editor adds.
#include "benchmarks/benchmarks.h"
#include "editor/layoutfiles.h"
#include "editor/stemeditor.h"
#include "editor/stemlayout.h"
#include "editor/stemnamelist.h"
#include "editor/stemslotchooser.h"
#include "editor/trackformats.h"
#include "protocol/layoutchecker.h"
#include "settings/configstore.h"
#include "tests/support/silentdialogs.h"
#include "widgets/zrlistbox.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QTest>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The columns the floor shows; each stored row holds columns + 1 cells, so the thirteenth field of
// a layout line is kept but not displayed.
constexpr int columns = 12;
// The values of the port cell: layoutText gives even rows port1 and odd rows port2, and movePort
// swaps between them.
const QString port1 = u"O/P#1"_s;
const QString port2 = u"O/P#2 (I/P)"_s;

// Two event passes end every timed round, so queued updates and the repaint they cause fall inside
// the measured time.
void settle()
{
    QApplication::processEvents();
    QApplication::processEvents();
}

// The text of one layout file: a [Stem] header, then one tab-separated line per row, then an
// [O/P2] section. Row 17, for instance, becomes "Stem 17", "S17", "Stem 2" twice and port2, since
// 17 % 16 + 1 is 2 and 17 is odd.
QString layoutText(int rows)
{
    QString text = u"[Stem]\n"_s;
    for (int row = 0; row < rows; ++row)
        text += u"Stem %1\tS%1\tStem %2\tStem %2\t1\tL,R\tStereo\t2\t\t\t\t%3\t\n"_s.arg(row)
                    .arg(row % 16 + 1)
                    .arg(row % 2 == 0 ? port1 : port2);
    return text + u"[O/P2]\ntrue\n"_s;
}

// The least a table can do: rows of texts, shown as they are, in the same view.
class FloorModel final : public QAbstractTableModel
{
public:
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : columns;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return m_rows[std::size_t(index.row())][std::size_t(index.column())];
    }

    void clear()
    {
        beginResetModel();
        m_rows.clear();
        endResetModel();
    }

    // Appends all rows with one insert signal. Header lines such as [Stem] and [O/P2] and lines
    // without a tab such as "true" are skipped, and fields past the thirteenth are dropped.
    // Callers clear first, as the timed load does.
    void load(const QString &content)
    {
        std::vector<std::array<QString, columns + 1>> added;
        for (const QStringView line : QStringView(content).tokenize(u'\n')) {
            if (line.startsWith(u'[') || !line.contains(u'\t'))
                continue;
            std::array<QString, columns + 1> cells;
            std::size_t column = 0;
            for (const QStringView field : line.tokenize(u'\t')) {
                if (column == cells.size())
                    break;
                cells[column++] = field.trimmed().toString();
            }
            added.push_back(std::move(cells));
        }
        beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + added.size()) - 1);
        m_rows.insert(m_rows.end(), added.begin(), added.end());
        endInsertRows();
    }

    // What a port click writes: the row's cells, then every start track renumbered.
    void movePort(int row)
    {
        auto &cells = m_rows[std::size_t(row)];
        cells[StemTableModel::t_port] = cells[StemTableModel::t_port] == port1 ? port2 : port1;
        for (const int column :
             {StemTableModel::t_name, StemTableModel::t_desc, StemTableModel::t_index,
              StemTableModel::t_format, StemTableModel::t_tracks, StemTableModel::t_len})
            cells[std::size_t(column)] = QString(cells[std::size_t(column)]);
        emit dataChanged(index(row, 0), index(row, columns - 1));
        // Each port numbers its own tracks from 1, and a row takes at most 16 of them: port-1 rows
        // of Len 2, 20 and 4 start at 1, 3 and 19. A Len that is not a number counts as 0.
        std::array<qint64, 2> counters{1, 1};
        // This is the first row whose start changed; one dataChanged then spans the start column
        // from it to the last row, and none is sent if nothing moved.
        int first = -1;
        for (int other = 0; other < int(m_rows.size()); ++other) {
            auto &otherCells = m_rows[std::size_t(other)];
            qint64 &counter = counters[otherCells[StemTableModel::t_port] == port1 ? 0 : 1];
            QString start = QString::number(counter);
            counter += std::min(16, otherCells[StemTableModel::t_len].toInt());
            if (otherCells[StemTableModel::t_start] != start) {
                otherCells[StemTableModel::t_start] = std::move(start);
                if (first < 0)
                    first = other;
            }
        }
        if (first >= 0)
            emit dataChanged(index(first, StemTableModel::t_start),
                             index(int(m_rows.size()) - 1, StemTableModel::t_start));
    }

private:
    std::vector<std::array<QString, columns + 1>> m_rows;
};

// The least time of one round of `work`, with the view brought up to date after each:
// the least is what the work costs when nothing else on the machine interferes.
template <typename Work> double leastMilliseconds(int rounds, Work work)
{
    QElapsedTimer timer;
    // It starts at the largest value, so the first round replaces it.
    qint64 least = std::numeric_limits<qint64>::max();
    for (int round = 0; round < rounds; ++round) {
        // The timer is started anew in each round, so each round is timed from zero.
        timer.start();
        work(round);
        settle();
        least = std::min(least, timer.nsecsElapsed());
    }
    return double(least) / 1e6;
}

// Per-size results in milliseconds, each the least of its rounds; only loading and the port click
// have a floor beside them.
struct Costs
{
    double load = 0;
    double floorLoad = 0;
    double click = 0;
    double floorClick = 0;
    double add = 0;
    double check = 0;
};

void showExposed(QWidget &view)
{
    view.resize(1000, 400);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        qFatal("editor: a view was not exposed");
}

// Builds and times the floor first, then the editor on the same content and the same kind of view,
// each shown at 1000 by 400 before any round. Loading and the checker take 15 rounds, and the
// click and the add take 100.
Costs measureRows(int rows)
{
    const QString content = layoutText(rows);
    constexpr int rounds = 100;
    constexpr int loads = 15;
    Costs costs;

    FloorModel floor;
    ZrListBox floorView;
    floorView.setModel(&floor);
    showExposed(floorView);
    costs.floorLoad = leastMilliseconds(loads, [&](int) {
        floor.clear();
        floor.load(content);
    });
    costs.floorClick = leastMilliseconds(rounds, [&](int) { floor.movePort(rows / 2); });

    // No settings folder: the settings file is not part of what is measured here.
    ConfigStore config{QString()};
    SilentDialogs dialogs;
    StemLayout layout(config);
    TrackFormats formats(config);
    StemNameList names(config, u"cbstemname"_s, 0);
    StemSlotChooser chooser(layout);
    StemEditor editor(layout, formats, names, chooser, dialogs);
    ZrListBox view;
    view.setModel(&layout.table());
    view.setSelectionModel(&editor.selection());
    showExposed(view);
    costs.load = leastMilliseconds(loads, [&](int) {
        layout.table().removeAllRows();
        LayoutFiles::readLayout(content, layout.table());
    });
    // This is the same middle row that the floor's round changes, rows / 2, for example row 5,000
    // of 10,000.
    costs.click = leastMilliseconds(
        rounds, [&](int) { editor.lbstem_CellClick(rows / 2, StemTableModel::t_port); });
    // Every size here is past sixteen rows, so the checker is expected to report findings; an
    // empty list stops the run.
    costs.check = leastMilliseconds(loads, [&](int) {
        if (LayoutChecker(layout.table()).findings().isEmpty())
            qFatal("editor: a layout past sixteen rows passed the checker");
    });
    formats.Formatkey(1);
    costs.add = leastMilliseconds(rounds, [&](int round) {
        // The text differs in each round: round 3, for example, sets "Added 3,A3".
        editor.setStemText(u"Added %1,A%1"_s.arg(round));
        editor.kadd();
    });
    return costs;
}

// The power p such that large = small × growth^p: a load of 2 ms at 1,000 rows and 150 ms at
// 100,000 gives log 75 / log 100, about 0.94.
double exponent(double small, double large, double growth)
{
    return std::log(large / small) / std::log(growth);
}

} // namespace

void measureEditor()
{
    constexpr std::array sizes{1'000, 10'000, 100'000};
    std::array<Costs, sizes.size()> costs;
    for (std::size_t size = 0; size < sizes.size(); ++size) {
        costs[size] = measureRows(sizes[size]);
        const Costs &at = costs[size];
        const QString rows = QLocale::c().toString(sizes[size]);
        // Only the 10,000-row load is held to a bound, at most 1.10 times the floor; the other
        // figures are info.
        printFigure(u"Editor, %1 rows: loading into the shown table"_s.arg(rows), at.load,
                    at.floorLoad, "ms", sizes[size] == 10'000 ? ratioAim(1.10) : u"info"_s);
        printFigure(u"Editor, %1 rows: a port click"_s.arg(rows), at.click, at.floorClick, "ms",
                    u"info"_s);
        printFigure(u"Editor, %1 rows: a stem added"_s.arg(rows), at.add, std::nullopt, "ms",
                    u"info"_s);
        printFigure(u"Editor, %1 rows: the checker"_s.arg(rows), at.check, std::nullopt, "ms",
                    u"info"_s);
    }
    const Costs &small = costs.front();
    const Costs &large = costs.back();
    // 100, the growth in rows from the first size to the last.
    const double growth = double(sizes.back()) / sizes.front();
    // Linear growth is an exponent of 1; fixed costs at the small end bring it below.
    const std::array<std::pair<const char16_t *, double>, 4> exponents{{
        {u"loading", exponent(small.load, large.load, growth)},
        {u"a port click", exponent(small.click, large.click, growth)},
        {u"a stem added", exponent(small.add, large.add, growth)},
        {u"the checker", exponent(small.check, large.check, growth)},
    }};
    for (const auto &[what, value] : exponents)
        printFigure(u"Editor: growth exponent of %1, 1,000 to 100,000 rows"_s.arg(what), value,
                    std::nullopt, "", maxAim(1.15));
}
