#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

// A pcapng file read back by a test, written from the format's description apart from
// the program's writer. A block whose two lengths differ or do not fit the file, or that
// does not end on 32 bits, fails the test.
namespace pcapngreader {

struct Block
{
    quint32 type = 0;
    // Between the leading and the trailing length.
    QByteArray body;
};

struct Packet
{
    quint32 interfaceId = 0;
    quint64 time = 0;
    quint32 capturedLength = 0;
    quint32 originalLength = 0;
    QByteArray data;
    // The epb_flags option.
    std::optional<quint32> flags;
};

QList<Block> blocks(const QByteArray &file);
// The link type of each Interface Description Block, in order.
QList<quint16> linkTypes(const QByteArray &file);
QList<Packet> packets(const QByteArray &file);
// The options of a block body that starts at `offset`: code and value.
QList<std::pair<quint16, QByteArray>> options(const QByteArray &body, qsizetype offset);

quint16 bigEndian16(const QByteArray &bytes, qsizetype at);
quint32 bigEndian32(const QByteArray &bytes, qsizetype at);

} // namespace pcapngreader
