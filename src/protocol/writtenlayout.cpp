/*
 * Builds, from a stem table, what a unit holds after that table is written: up to 16 track bytes
 * per row, stem and track names for one or two ports, and the safe and print-master bitmaps.
 * reply() answers a single read request from that state with a framed reply. readRequests() lists
 * every request of a read, so readInto() can run a whole read through LayoutReadBack without a
 * unit. The constructor fills every member, and the other methods only read them.
 */
#include "protocol/writtenlayout.h"

#include "editor/stemtablemodel.h"
#include "protocol/layoutencoder.h"
#include "protocol/layoutreadback.h"
#include "protocol/layouttransfer.h"
#include "protocol/messagecodes.h"
#include "protocol/v2sr.h"

#include <QList>

using namespace messagecodes;

namespace {

constexpr int maxEntries = LayoutTransfer::maxNameEntries;

// Cuts a name to LayoutReadBack::nameBytes and pads a shorter one with blanks, so every name field
// in a reply has the same width; an empty name becomes all blanks.
QByteArray eightCharacters(const QByteArray &name)
{
    QByteArray text = name.left(LayoutReadBack::nameBytes);
    text.append(LayoutReadBack::nameBytes - text.size(), ' ');
    return text;
}

QByteArray request(quint8 first, quint8 command)
{
    QByteArray message;
    message.append(char(first)).append(char(command));
    return message;
}

QByteArray framed(QByteArray message)
{
    v2sr::appendsum(message);
    return message;
}

} // namespace

WrittenLayout::WrittenLayout(const StemTableModel &table, bool secondPort)
{
    const LayoutEncoder encoder(table);
    // Rows past the table's last row keep empty track bytes, which reply() and rowMarked() treat
    // as an unused row.
    for (int row = 0; row < std::min(table.rowCount(), rows); ++row)
        m_tracks.at(std::size_t(row)) = encoder.tx_stemtracks(row).left(tracksPerRow);
    QList<QString> ports{StemTableModel::port1()};
    if (secondPort)
        ports.append(StemTableModel::port2());
    for (int port = 0; port < ports.size(); ++port) {
        // Each port's names start maxEntries slots after the previous port's, so the second port's
        // names follow the first port's in the same arrays.
        const int offset = port * maxEntries;
        const QStringList stemNames = encoder.buildstemarray(ports.at(port));
        for (int entry = 0; entry < std::min<int>(int(stemNames.size()), maxEntries); ++entry)
            m_stemNames.at(std::size_t(offset + entry)) =
                LayoutEncoder::stemNameBytes(stemNames.at(entry));
        // The write ends a port's track names at the first empty one.
        const QStringList trackNames = encoder.buildtrackarray(ports.at(port));
        for (int entry = 0; entry < std::min<int>(int(trackNames.size()), maxEntries) &&
                            !trackNames.at(entry).isEmpty();
             ++entry)
            m_trackNames.at(std::size_t(offset + entry)) =
                LayoutEncoder::trackNameBytes(trackNames.at(entry));
    }
    m_safe = encoder.trackBitmap(StemTableModel::t_ssafe);
    m_printMaster = encoder.trackBitmap(StemTableModel::t_pmast);
}

QList<QByteArray> WrittenLayout::readRequests()
{
    QList<QByteArray> requests;
    for (int row = 0; row < rows; ++row)
        requests.append(framed(request(oneDataByte, stemNameRequest) + char(row * 16)));
    requests.append(framed(request(noData, safeFlagsRequest)));
    requests.append(framed(request(noData, printMasterFlagsRequest)));
    for (int track = 0; track < nameEntries; ++track)
        requests.append(framed(request(oneDataByte, trackRequest) + char(track)));
    return requests;
}

void WrittenLayout::readInto(StemTableModel &table) const
{
    LayoutReadBack reader(table);
    for (const QByteArray &request : readRequests()) {
        if (const std::optional<QByteArray> answer = reply(request))
            reader.parsevk2(*answer);
    }
}

std::optional<int> WrittenLayout::rowOfTrack(int track) const
{
    for (int row = 0; row < rows; ++row) {
        for (const char number : m_tracks.at(std::size_t(row))) {
            // Track bytes count from 1 and 0 marks no track; the first row that holds the track
            // wins.
            if (number != 0 && quint8(number) == track)
                return row;
        }
    }
    return std::nullopt;
}

bool WrittenLayout::rowMarked(int row, const QByteArray &bitmap) const
{
    // A row is marked when its first track is: O/P#2's tracks carry 128 and have their
    // bits from byte 16 on.
    const QByteArray &tracks = m_tracks.at(std::size_t(row));
    const int track = tracks.isEmpty() ? 0 : quint8(tracks.front());
    if (track == 0)
        return false;
    // Tracks above port2TrackOffset take bits from byte port1BitmapBytes on, and the others take
    // bit track - 1: track 3 is bit 2 of byte 0, mask 0x04.
    const int bit =
        track > LayoutEncoder::port2TrackOffset
            ? LayoutEncoder::port1BitmapBytes * 8 + (track - LayoutEncoder::port2TrackOffset - 1)
            : track - 1;
    return bit / 8 < bitmap.size() && (quint8(bitmap.at(bit / 8)) & (1u << (bit % 8))) != 0;
}

QByteArray WrittenLayout::rowFlags(const QByteArray &bitmap) const
{
    quint8 low = 0;
    quint8 high = 0;
    for (int row = 0; row < rows; ++row) {
        if (!rowMarked(row, bitmap))
            continue;
        // Rows 0 to 7 fill the first byte and rows 8 to 15 the second, so marked rows 0 and 9 give
        // the bytes 0x01 and 0x02.
        if (row < 8)
            low = quint8(low | (1u << row));
        else
            high = quint8(high | (1u << (row - 8)));
    }
    return QByteArray(1, char(low)) + char(high);
}

std::optional<QByteArray> WrittenLayout::reply(QByteArrayView request) const
{
    // Only the first two or three bytes are read, so a request gets the same answer with or
    // without its checksum.
    if (request.size() < 2)
        return std::nullopt;
    const quint8 first = quint8(request.at(0));
    const quint8 command = quint8(request.at(1));
    if (first == noData && command == safeFlagsRequest)
        return framed(QByteArray::fromHex("D253") + rowFlags(m_safe));
    if (first == noData && command == printMasterFlagsRequest)
        return framed(QByteArray::fromHex("D254") + rowFlags(m_printMaster));
    if (first != oneDataByte || request.size() < 3)
        return std::nullopt;
    const quint8 argument = quint8(request.at(2));
    if (command == stemNameRequest) {
        // argument >> 4 is at most 15, so it always names one of the 16 rows.
        const QByteArray &tracks = m_tracks.at(std::size_t(argument >> 4));
        if (tracks.isEmpty() || tracks.front() == 0)
            return std::nullopt;
        const QByteArray &name = m_stemNames.at(std::size_t(quint8(tracks.front()) - 1));
        return framed(QByteArray::fromHex("D951") + char(argument) + eightCharacters(name));
    }
    if (command == trackRequest) {
        // Track indexes count from 0 in requests and from 1 in the track bytes, hence argument +
        // 1.
        const std::optional<int> row = rowOfTrack(argument + 1);
        if (!row)
            return std::nullopt;
        return framed(QByteArray::fromHex("DA52") + char(*row << 4) + char(argument) +
                      eightCharacters(m_trackNames.at(argument)));
    }
    return std::nullopt;
}
