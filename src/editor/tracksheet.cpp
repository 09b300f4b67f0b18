#include "editor/tracksheet.h"

#include "editor/stemtablemodel.h"
#include "text/elidedtext.h"
#include "text/numbertext.h"

#include <QLocale>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A name a file made endless would otherwise run over a whole page.
constexpr int maxPrintedLength = 64;

// The entries of a channel list as the editor counts them: an empty entry between two
// commas is one, a trailing comma adds none.
QList<QStringView> channelNames(QStringView list)
{
    if (list.isEmpty())
        return {};
    QList<QStringView> names = list.split(u',');
    if (list.endsWith(u','))
        names.removeLast();
    return names;
}

QString printed(const QString &text)
{
    return elidedtext::elided(text, maxPrintedLength);
}

QByteArray csvField(const QString &text, char separator)
{
    QByteArray field = text.toUtf8();
    // Names come from shared files and from units; a spreadsheet would run a cell that
    // starts as a formula does.
    if (!field.isEmpty() && QByteArrayView("=+-@\t\r").contains(field.front()))
        field.prepend('\'');
    if (!field.contains(separator) && !field.contains('"') && !field.contains('\r') &&
        !field.contains('\n'))
        return field;
    field.replace('"', "\"\"");
    return '"' + field + '"';
}

QStringList sheetHeadings()
{
    return {u"Track"_s, u"Stem"_s,         u"Track Name"_s, u"Format"_s,
            u"Safe"_s,  u"Print Master"_s, u"VK #1"_s,      u"VK #2"_s};
}

QStringList sheetCells(const TrackSheet::Track &track)
{
    return {track.number,
            track.stem,
            track.trackName,
            track.format,
            track.safe ? u"S.Safe"_s : QString(),
            track.printMaster ? u"PM"_s : QString(),
            track.slot1,
            track.slot2};
}

} // namespace

TrackSheet::TrackSheet(const StemTableModel &table)
{
    m_ports = {StemTableModel::port1(), StemTableModel::port2()};
    QList<MarkedTracks> marks;
    for (int row = 0; row < table.rowCount(); ++row)
        addRow(table, row, marks);
    // A marked row marks the tracks from its start over its whole length, as the units
    // are told: on a stem row that is the whole stem, its continuation rows' tracks too.
    for (Track &track : m_tracks) {
        bool numbered = false;
        const qint64 number = track.number.toLongLong(&numbered);
        if (!numbered)
            continue;
        for (const MarkedTracks &marked : std::as_const(marks)) {
            if (marked.port != track.port || number < marked.first || number > marked.last)
                continue;
            track.safe = track.safe || marked.safe;
            track.printMaster = track.printMaster || marked.printMaster;
        }
    }
    // Sorted by port, each port in table order.
    std::stable_sort(m_tracks.begin(), m_tracks.end(), [this](const Track &a, const Track &b) {
        return m_ports.indexOf(a.port) < m_ports.indexOf(b.port);
    });
    m_ports.removeIf([this](const QString &port) {
        return std::none_of(m_tracks.cbegin(), m_tracks.cend(),
                            [&port](const Track &track) { return track.port == port; });
    });
}

void TrackSheet::addRow(const StemTableModel &table, int row, QList<MarkedTracks> &marks)
{
    // Placed and counted as the layout messages place and count them.
    const QString port = table.sentPort(row);

    const int stemRow = table.stemRowOf(row);
    const QList<QStringView> names =
        channelNames(table.cellView(stemRow, StemTableModel::t_tracks));
    const qsizetype firstName = qsizetype(row - stemRow) * StemTableModel::tracksPerRow;
    // A mark covers the whole "Len", as the units' bitmaps are built.
    const int length = numbertext::numericValue(table.cellView(row, StemTableModel::t_len));
    const int count = std::max(table.sentTrackCount(row), 0);
    const bool safe = !table.cellView(row, StemTableModel::t_ssafe).trimmed().isEmpty();
    const bool printMaster = !table.cellView(row, StemTableModel::t_pmast).trimmed().isEmpty();
    // A file may hold any text here; a number beyond int's range counts as none, which
    // keeps the sums below in range.
    bool numbered = false;
    const qint64 start = table.cell(row, StemTableModel::t_start).trimmed().toInt(&numbered);
    if (numbered && (safe || printMaster) && length > 0)
        marks.append({port, start, start + length - 1, safe, printMaster});
    for (int track = 0; track < count; ++track) {
        const qsizetype name = firstName + track;
        m_tracks.append({port, numbered ? QString::number(start + track) : QString(),
                         table.cell(stemRow, StemTableModel::t_name),
                         name < names.size() ? names.at(name).toString() : QString(),
                         table.cell(stemRow, StemTableModel::t_format),
                         // Without a number the track is marked by its own row alone.
                         !numbered && safe, !numbered && printMaster,
                         table.cell(stemRow, StemTableModel::t_vk1),
                         table.cell(stemRow, StemTableModel::t_vk2)});
    }
}

QStringList TrackSheet::csvHeadings()
{
    return QStringList{u"Port"_s} + sheetHeadings();
}

char TrackSheet::csvSeparator(const QLocale &locale)
{
    return locale.decimalPoint() == u","_s ? ';' : ',';
}

QPageSize::PageSizeId TrackSheet::paperSize(const QLocale &locale)
{
    // Not measurementSystem(): Canada measures in metres and prints on Letter.
    const QLocale::Territory territory = locale.territory();
    return territory == QLocale::UnitedStates || territory == QLocale::Canada ? QPageSize::Letter
                                                                              : QPageSize::A4;
}

QByteArray TrackSheet::csv(const QLocale &locale) const
{
    const char separator = csvSeparator(locale);
    const auto line = [separator](const QStringList &fields) {
        QByteArrayList quoted;
        for (const QString &field : fields)
            quoted.append(csvField(field, separator));
        return quoted.join(separator) + "\r\n";
    };
    // Without the mark a spreadsheet reads the file in the system's own code page.
    QByteArray text = "\xEF\xBB\xBF" + line(csvHeadings());
    for (const Track &track : m_tracks)
        text += line(QStringList{track.port} + sheetCells(track));
    return text;
}

std::unique_ptr<QTextDocument> TrackSheet::document(const QString &fileName, const QString &date,
                                                    bool twoProtools) const
{
    auto document = std::make_unique<QTextDocument>();
    document->setDocumentMargin(0);
    QTextCursor cursor(document.get());

    QTextCharFormat titleFormat;
    titleFormat.setFontPointSize(16);
    titleFormat.setFontWeight(QFont::Bold);
    QTextCharFormat plainFormat;
    plainFormat.setFontPointSize(10);
    QTextCharFormat headingFormat = plainFormat;
    headingFormat.setFontWeight(QFont::Bold);

    cursor.insertText(u"Track Sheet: "_s + printed(fileName), titleFormat);
    cursor.insertBlock();
    cursor.insertText(date, plainFormat);
    cursor.insertBlock();
    cursor.insertText(u"Two Protools: "_s + (twoProtools ? u"on"_s : u"off"_s), plainFormat);

    const QStringList headings = sheetHeadings();
    for (const QString &port : m_ports) {
        QTextBlockFormat portBlock;
        portBlock.setTopMargin(12);
        portBlock.setBottomMargin(4);
        if (port != m_ports.constFirst())
            portBlock.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        cursor.insertBlock(portBlock);
        QTextCharFormat portFormat = titleFormat;
        portFormat.setFontPointSize(13);
        cursor.insertText(printed(port), portFormat);

        QList<const Track *> rows;
        for (const Track &track : m_tracks) {
            if (track.port == port)
                rows.append(&track);
        }
        QTextTableFormat tableFormat;
        tableFormat.setHeaderRowCount(1);
        tableFormat.setCellPadding(2);
        tableFormat.setCellSpacing(0);
        tableFormat.setBorderCollapse(true);
        tableFormat.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        QTextTable *table =
            cursor.insertTable(int(rows.size()) + 1, int(headings.size()), tableFormat);
        for (int column = 0; column < headings.size(); ++column)
            table->cellAt(0, column).firstCursorPosition().insertText(headings.at(column),
                                                                      headingFormat);
        for (int row = 0; row < rows.size(); ++row) {
            const QStringList cells = sheetCells(*rows.at(row));
            for (int column = 0; column < cells.size(); ++column)
                table->cellAt(row + 1, column)
                    .firstCursorPosition()
                    .insertText(printed(cells.at(column)), plainFormat);
        }
        cursor.movePosition(QTextCursor::End);
    }
    return document;
}
