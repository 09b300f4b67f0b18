#include "protocol/layoutreadback.h"

#include "editor/stemtablemodel.h"
#include "text/numbertext.h"

using namespace Qt::StringLiterals;

namespace {

enum Command : quint8 {
    StemNameReply = 0x51,
    TrackReply = 0x52,
    SafeFlags = 0x53,
    PrintMasterFlags = 0x54,
};

// The bytes of a reply up to the last one its command reads.
constexpr qsizetype stemNameLength = 3 + LayoutReadBack::nameBytes;
constexpr qsizetype trackLength = 4 + LayoutReadBack::nameBytes;
constexpr qsizetype flagsLength = 4;

// A port carries at most 128 tracks, so a stem never reads back more names than that.
constexpr qsizetype maxTrackNames = 128;

QString bytesAsText(const QByteArray &message, qsizetype from)
{
    return QString::fromLatin1(message.sliced(from, LayoutReadBack::nameBytes));
}

// Without the blanks around it; other characters stay, as sent.
QString withoutBlanks(const QString &text)
{
    qsizetype first = 0;
    qsizetype end = text.size();
    while (first < end && text.at(first) == u' ')
        ++first;
    while (end > first && text.at(end - 1) == u' ')
        --end;
    return text.sliced(first, end - first);
}

qsizetype nameCount(QStringView tracks)
{
    return tracks.isEmpty() ? 0 : tracks.count(u',') + 1;
}

} // namespace

LayoutReadBack::LayoutReadBack(StemTableModel &table) : m_table(table) {}

void LayoutReadBack::parsevk2(const QByteArray &message)
{
    if (message.size() < 3)
        return;
    const int row = quint8(message.at(2)) / 16;
    switch (quint8(message.at(1))) {
    case StemNameReply:
        stemName(row, message);
        break;
    case TrackReply:
        track(row, message);
        break;
    case SafeFlags:
        flags(StemTableModel::t_ssafe, u"S.Safe"_s, message);
        break;
    case PrintMasterFlags:
        flags(StemTableModel::t_pmast, u"PM"_s, message);
        break;
    default:
        break;
    }
}

void LayoutReadBack::stemName(int row, const QByteArray &message)
{
    if (message.size() < stemNameLength)
        return;
    ensureRows(row);
    m_table.setCell(row, StemTableModel::t_name, bytesAsText(message, 3));
}

void LayoutReadBack::track(int row, const QByteArray &message)
{
    if (message.size() < trackLength)
        return;
    ensureRows(row);
    // A full row takes no further reply, repeated or from any other host: its names
    // would outgrow a port, and a new start or length would no longer match them.
    if (nameCount(m_table.cellView(row, StemTableModel::t_tracks)) >= maxTrackNames)
        return;
    const int track = quint8(quint8(message.at(3)) + 1);
    // Tracks are asked for in ascending order: a track the row already has is a reply
    // that came twice, and counts once.
    if (!m_table.cellView(row, StemTableModel::t_tracks).isEmpty() &&
        !m_table.cellView(row, StemTableModel::t_start).isEmpty()) {
        const qint64 lastTaken =
            numbertext::numericValue(m_table.cellView(row, StemTableModel::t_start)) +
            numbertext::numericValue(m_table.cellView(row, StemTableModel::t_len)) - 1;
        if (track <= lastTaken)
            return;
    }
    if (m_table.cellView(row, StemTableModel::t_start).isEmpty()) {
        m_table.setCell(row, StemTableModel::t_start, QString::number(track));
        // A one-track stem gets its length from its first reply; later replies extend it.
        m_table.setCell(row, StemTableModel::t_len, u"1"_s);
    } else {
        const qint64 start = numbertext::numericValue(m_table.cell(row, StemTableModel::t_start));
        m_table.setCell(row, StemTableModel::t_len, QString::number(track + 1 - start));
    }
    QString tracks = m_table.cell(row, StemTableModel::t_tracks);
    if (!tracks.isEmpty())
        tracks += u',';
    m_table.setCell(row, StemTableModel::t_tracks, tracks + withoutBlanks(bytesAsText(message, 4)));
}

void LayoutReadBack::flags(int column, const QString &mark, const QByteArray &message)
{
    if (message.size() < flagsLength)
        return;
    for (int half = 0; half < 2; ++half) {
        const auto bits = quint8(message.at(2 + half));
        for (int bit = 0; bit < 8; ++bit) {
            const int row = half * 8 + bit;
            if ((bits & (1U << bit)) != 0 && row < m_table.rowCount())
                m_table.setCell(row, column, mark);
        }
    }
}

void LayoutReadBack::ensureRows(int row)
{
    while (m_table.rowCount() <= row)
        m_table.appendRow();
}
