/*
 * Builds each layout payload from the stem table at the moment of the call; nothing is cached.
 * Cells are read as qint64 through numbertext, and any value a byte cannot hold becomes 0, which
 * the payloads read as no track or no row. Track numbers become bytes per port through portTracks
 * and trackByte. The safe and print-master marks share one 24-byte layout whose first 16 bytes
 * belong to O/P#1 and whose last 8 belong to O/P#2. Names are Latin-1 text blank-filled to eight
 * bytes.
 */
#include "protocol/layoutencoder.h"

#include "editor/stemtablemodel.h"
#include "text/numbertext.h"
#include "text/zrsr.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// A value that fits a payload byte, or 0 (nothing) when it does not.
char byteOrNothing(int value, int lowest = 1)
{
    // 300 gives 0, and so does 0 with the default lowest of 1; buildstempoint passes lowest 0 so
    // that block 0 can send s = 0.
    return value >= lowest && value <= 255 ? char(value) : char(0);
}

QByteArray blankFilled(const QString &name, qsizetype length)
{
    QByteArray bytes = name.toLatin1();
    if (bytes.size() < length)
        bytes.append(length - bytes.size(), ' ');
    return bytes;
}

} // namespace

LayoutEncoder::LayoutEncoder(const StemTableModel &table) : m_table(table) {}

QString LayoutEncoder::cell(int row, int column) const
{
    return m_table.cell(row, column);
}

qint64 LayoutEncoder::number(int row, int column) const
{
    // Wide enough that sums of a few cells never overflow.
    return numbertext::numericValue(cell(row, column));
}

int LayoutEncoder::portTracks(int row) const
{
    return m_table.isExactlyOnPort(row, StemTableModel::port2()) ? port2Tracks : port1Tracks;
}

char LayoutEncoder::trackByte(int row, qint64 track) const
{
    if (track < 1 || track > portTracks(row))
        return char(0);
    const bool port2 = m_table.isExactlyOnPort(row, StemTableModel::port2());
    // On O/P#2, track 5 becomes 133 and track 128 becomes 0, because that port has only 127
    // tracks; on O/P#1, track 5 stays 5.
    return char(track + (port2 ? port2TrackOffset : 0));
}

int LayoutEncoder::getstemlen(int row) const
{
    return m_table.sentTrackCount(row);
}

QByteArray LayoutEncoder::tx_stemtracks(int row) const
{
    const int count = getstemlen(row);
    const qint64 first = number(row, StemTableModel::t_start);
    QByteArray tracks;
    // A track the port lacks adds a 0 byte rather than being skipped, so the payload always holds
    // getstemlen(row) bytes.
    for (int track = 0; track < count; ++track)
        tracks.append(trackByte(row, first + track));
    return tracks;
}

QByteArray LayoutEncoder::buildstempoint(int column, int s) const
{
    QByteArray block(1 + blockSize, char(0));
    block[0] = byteOrNothing(s, 0);
    for (int row = 0; row < m_table.rowCount(); ++row) {
        QString slot = cell(row, column);
        if (slot.isEmpty())
            continue;
        zrsr::splitspace(slot);
        // With s = 8, slot "11" gives offset 3, so block[3] holds the row's 1-based number; slots
        // outside s+1 to s+8 belong to another block.
        const qint64 offset = qint64(numbertext::numericValue(slot.trimmed())) - s;
        if (offset >= 1 && offset <= blockSize)
            block[offset] = byteOrNothing(row + 1);
    }
    return block;
}

QByteArray LayoutEncoder::trackBitmap(int column) const
{
    QByteArray bitmap(bitmapSize, char(0));
    for (int row = 0; row < m_table.rowCount(); ++row) {
        if (cell(row, column).trimmed().isEmpty())
            continue;
        const bool port2 = m_table.isExactlyOnPort(row, StemTableModel::port2());
        const int firstByte = port2 ? port1BitmapBytes : 0;
        const int portBytes = port2 ? bitmapSize - port1BitmapBytes : port1BitmapBytes;
        // Tracks beyond the port's own bytes would mark another port's tracks.
        const qint64 start = number(row, StemTableModel::t_start);
        const qint64 last =
            std::min(start + number(row, StemTableModel::t_len) - 1, qint64(portBytes) * 8);
        // A start below 1 is raised to 1, so the index never goes negative.
        for (qint64 track = std::max<qint64>(start, 1); track <= last; ++track) {
            const auto index = int(track - 1);
            auto byte = quint8(bitmap.at(firstByte + index / 8));
            zrsr::setbit(byte, index % 8);
            bitmap[firstByte + index / 8] = char(byte);
        }
    }
    return bitmap;
}

QByteArray LayoutEncoder::ss_pm(int column, int s) const
{
    // Only s from 0 to 16 leaves a full eight bytes inside the 24-byte bitmap; any other s throws.
    if (s < 0 || s + blockSize > bitmapSize)
        throw std::out_of_range("track bitmap block " + std::to_string(s));
    return trackBitmap(column).mid(s, blockSize);
}

QByteArray LayoutEncoder::buildlinks(int s) const
{
    QByteArray links(blockSize, char(0));
    // Byte i−1 holds the 1-based number of row s+i. Row s itself has no byte, and links[7] always
    // stays 0; with s = 8, a continuation at index 9 puts 10 in links[0].
    for (int i = 1; i < blockSize; ++i) {
        const int row = s + i;
        if (row < m_table.rowCount() && m_table.indexReadsAsContinuation(row))
            links[i - 1] = byteOrNothing(row + 1);
    }
    return links;
}

QStringList LayoutEncoder::buildstemarray(const QString &port) const
{
    QStringList names;
    for (int row = 0; row < m_table.rowCount(); ++row) {
        if (!m_table.isExactlyOnPort(row, port))
            continue;
        // The row's stem name is added once per track, up to maxTracksPerRow times; a Len of zero
        // or less adds nothing.
        const qint64 length = std::min<qint64>(number(row, StemTableModel::t_len), maxTracksPerRow);
        for (qint64 track = 0; track < length; ++track)
            names.append(cell(row, StemTableModel::t_name));
    }
    return names;
}

QStringList LayoutEncoder::buildtrackarray(const QString &port) const
{
    QStringList names;
    for (int row = 0; row < m_table.rowCount(); ++row) {
        if (!m_table.isExactlyOnPort(row, port))
            continue;
        QString tracks = cell(row, StemTableModel::t_tracks);
        while (!tracks.isEmpty())
            names.append(zrsr::splitcomma(tracks));
    }
    return names;
}

QByteArray LayoutEncoder::stemNameBytes(const QString &name)
{
    // The name is cut to eight characters and then blank-filled, so "Guitars Left" becomes
    // "Guitars ".
    return blankFilled(name.left(8), 8);
}

QByteArray LayoutEncoder::trackNameBytes(const QString &name)
{
    // The name is not cut, so a name longer than eight characters goes out whole.
    return blankFilled(name, 8);
}
