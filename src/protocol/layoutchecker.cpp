/*
 * Collects, as sentences for the user, everything in the stem table that the layout messages
 * cannot carry; it never changes the table. findings() runs the per-row checks on each row in
 * order, then checkNameLists totals the name lists of each port across all rows. Several checks
 * reuse LayoutEncoder's constants and its track count, so the checker judges exactly what the
 * encoder would send. The constructor fills m_stemRows, which rowName uses to label each finding
 * with its stem.
 */
#include "protocol/layoutchecker.h"

#include "editor/stemtablemodel.h"
#include "protocol/layoutencoder.h"
#include "text/channellist.h"
#include "text/numbertext.h"
#include "text/zrsr.h"

using namespace Qt::StringLiterals;

LayoutChecker::LayoutChecker(const StemTableModel &table) : m_table(table)
{
    // As stemRowOf() walks up, but once for the whole table.
    m_stemRows.reserve(std::size_t(table.rowCount()));
    // Each row maps to the nearest row at or above it that is not a continuation. For stem,
    // continuation, continuation, stem this gives 0, 0, 0, 3; a continuation at row 0 maps to
    // itself.
    int stemRow = 0;
    for (int row = 0; row < table.rowCount(); ++row) {
        if (!table.isContinuationRow(row))
            stemRow = row;
        m_stemRows.push_back(stemRow);
    }
}

QString LayoutChecker::rowName(int row) const
{
    // The label shows the row 1-based with its stem's name, such as "Row 3 (Kick)" for row index 2
    // under a stem named Kick.
    return u"Row %1 (%2)"_s.arg(
        QString::number(row + 1),
        m_table.cell(m_stemRows.at(std::size_t(row)), StemTableModel::t_name));
}

QStringList LayoutChecker::findings() const
{
    QStringList found;
    for (int row = 0; row < m_table.rowCount(); ++row) {
        // The notice is added once, at index 16 (shown as row 17); the checks below still run on
        // that row and the rows after it.
        if (row == maxRows)
            found.append(
                u"%1: the units take %2 rows; this row and the ones below it cannot be sent."_s.arg(
                    rowName(row), QString::number(maxRows)));
        checkLength(row, found);
        checkTracks(row, found);
        checkNameCharacters(row, found);
        checkMarks(row, StemTableModel::t_ssafe, found);
        checkMarks(row, StemTableModel::t_pmast, found);
        checkSlot(row, StemTableModel::t_vk1, found);
        checkSlot(row, StemTableModel::t_vk2, found);
        // Rows 0, 8 and so on begin a block, and buildlinks(s) has link bytes only for rows s+1 to
        // s+7, so a continuation in the first row of a block has no byte to carry it.
        if (row % LayoutEncoder::blockSize == 0 && m_table.indexReadsAsContinuation(row))
            found.append(u"%1: a continuation row at the start of a group of eight rows cannot be "
                         "linked to its stem; move the stem up or down a row."_s.arg(rowName(row)));
    }
    checkNameLists(found);
    return found;
}

void LayoutChecker::checkLength(int row, QStringList &findings) const
{
    const QString length = m_table.cell(row, StemTableModel::t_len);
    // A leading "*" is skipped first: "*12" passes, while "129" gives a finding because it exceeds
    // maxLength.
    const int tracks = numbertext::numericValue(length.startsWith(u'*') ? length.mid(1) : length);
    if (tracks < 0 || tracks > maxLength)
        findings.append(u"%1: its length \"%2\" is not a number of tracks from 0 to %3."_s.arg(
            rowName(row), length, QString::number(maxLength)));
}

void LayoutChecker::checkTracks(int row, QStringList &findings) const
{
    // The encoder's own count is used, so the span checked is what tx_stemtracks would send; a row
    // that sends no tracks has nothing to check.
    const LayoutEncoder encoder(m_table);
    const int count = encoder.getstemlen(row);
    if (count < 1)
        return;
    const qint64 start = numbertext::numericValue(m_table.cell(row, StemTableModel::t_start));
    // A row on O/P#2 that starts at 120 and sends 16 tracks ends at 135, which is past 127, so it
    // gives a finding.
    const qint64 last = start + count - 1;
    const int portTracks = encoder.portTracks(row);
    if (start < 1 || last > portTracks)
        findings.append(u"%1: its tracks %2 to %3 are not all tracks of its port, which has "
                        "tracks 1 to %4."_s.arg(rowName(row), QString::number(start),
                                                QString::number(last),
                                                QString::number(portTracks)));
}

void LayoutChecker::checkNameCharacters(int row, QStringList &findings) const
{
    // Names travel one byte a character; only printable ASCII shows the same on a unit.
    const QString names =
        m_table.cell(row, StemTableModel::t_name) + m_table.cell(row, StemTableModel::t_tracks);
    // A character is reported once per row, however often it appears in the row's names.
    QList<char32_t> reported;
    for (const char32_t character : names.toUcs4()) {
        if ((character >= U' ' && character <= U'~') || reported.contains(character))
            continue;
        reported.append(character);
        findings.append(
            u"%1: its names hold \"%2\" (U+%3), which the units cannot show; "
            "names take only the letters, digits and signs of plain ASCII."_s.arg(
                rowName(row), QString::fromUcs4(&character, 1),
                QString::number(quint32(character), 16).toUpper().rightJustified(4, u'0')));
    }
}

void LayoutChecker::checkMarks(int row, int column, QStringList &findings) const
{
    if (m_table.cell(row, column).trimmed().isEmpty())
        return;
    const QString mark = column == StemTableModel::t_ssafe ? u"safe"_s : u"print-master"_s;
    const qint64 start = numbertext::numericValue(m_table.cell(row, StemTableModel::t_start));
    const qint64 last =
        start + numbertext::numericValue(m_table.cell(row, StemTableModel::t_len)) - 1;
    const bool port2 = m_table.isExactlyOnPort(row, StemTableModel::port2());
    // O/P#2 owns 8 × (24 − 16) = 64 marked tracks and O/P#1 owns 8 × 16 = 128, the same slices
    // that trackBitmap fills; marks beyond a slice are dropped there.
    const int portTracks = 8 * (port2 ? LayoutEncoder::bitmapSize - LayoutEncoder::port1BitmapBytes
                                      : LayoutEncoder::port1BitmapBytes);
    if (start < 1 || last > portTracks)
        findings.append(u"%1: the %2 mark covers tracks %3 to %4, but marks reach only tracks 1 "
                        "to %5 of its port."_s.arg(rowName(row), mark, QString::number(start),
                                                   QString::number(last),
                                                   QString::number(portTracks)));
}

void LayoutChecker::checkSlot(int row, int column, QStringList &findings) const
{
    QString slot = m_table.cell(row, column);
    if (slot.isEmpty())
        return;
    const QString cellText = slot;
    // The cell goes through zrsr::splitspace before it is read as a number, as buildstempoint
    // does, so both read the same slot number.
    zrsr::splitspace(slot);
    const int number = numbertext::numericValue(slot.trimmed());
    if (number < 1 || number > 16)
        findings.append(u"%1: \"%2\" in %3 is not a stem slot from 1 to 16."_s.arg(
            rowName(row), cellText, column == StemTableModel::t_vk1 ? u"VK #1"_s : u"VK #2"_s));
}

void LayoutChecker::checkNameLists(QStringList &findings) const
{
    // The entry number of a name travels in one byte, with 128 added for O/P#2.
    for (const QString &port : {StemTableModel::port1(), StemTableModel::port2()}) {
        qsizetype stemNames = 0;
        qsizetype trackNames = 0;
        for (int row = 0; row < m_table.rowCount(); ++row) {
            if (!m_table.isExactlyOnPort(row, port))
                continue;
            // This counts the way the encoder builds its lists: each row adds its Len, capped at
            // maxTracksPerRow, as stem names, and the channels of its track cell as track names.
            stemNames +=
                std::clamp(numbertext::numericValue(m_table.cell(row, StemTableModel::t_len)), 0,
                           LayoutEncoder::maxTracksPerRow);
            trackNames += channellist::channelCount(m_table.cell(row, StemTableModel::t_tracks));
            if (std::max(stemNames, trackNames) > maxNameEntries) {
                findings.append(u"%1: with this row %2 has more than %3 track names, the most "
                                "the units take on one port."_s.arg(
                                    rowName(row), port, QString::number(maxNameEntries)));
                // Each port gets at most one finding, at the first row whose running total passes
                // 128.
                break;
            }
        }
    }
}
