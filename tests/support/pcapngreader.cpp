/*
 * Reads pcapng bytes on their own terms. blocks() frames the file into typed bodies, with every
 * length read as little-endian. linkTypes() and packets() pick block types 1 and 6 from that list
 * and decode fixed fields from each body, and options() walks the code-length-value list that
 * follows the fixed fields. Format errors become non-fatal gtest failures. The walk stops at the
 * first block it cannot frame and returns the blocks found before it.
 */
#include "tests/support/pcapngreader.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace pcapngreader {

namespace {

quint16 little16(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

quint32 little32(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

} // namespace

quint16 bigEndian16(const QByteArray &bytes, qsizetype at)
{
    return qFromBigEndian<quint16>(bytes.constData() + at);
}

quint32 bigEndian32(const QByteArray &bytes, qsizetype at)
{
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

QList<Block> blocks(const QByteArray &file)
{
    QList<Block> found;
    qsizetype at = 0;
    while (at < file.size()) {
        // Twelve bytes is the least a block can take: type, leading length and trailing length.
        if (file.size() - at < 12) {
            ADD_FAILURE() << "a block of " << file.size() - at << " bytes at " << at;
            break;
        }
        const quint32 total = little32(file, at + 4);
        // The length counts the whole block. A block of total 28 at offset 0 has its body at bytes
        // 8 to 23 and its trailing length at 24.
        if (total % 4 != 0 || total < 12 || total > quint64(file.size() - at)) {
            ADD_FAILURE() << "block length " << total << " at " << at;
            break;
        }
        EXPECT_EQ(little32(file, at + total - 4), total) << "the trailing length at " << at;
        found.append({little32(file, at), file.mid(at + 8, total - 12)});
        at += total;
    }
    return found;
}

QList<std::pair<quint16, QByteArray>> options(const QByteArray &body, qsizetype offset)
{
    QList<std::pair<quint16, QByteArray>> found;
    qsizetype at = offset;
    while (at + 4 <= body.size()) {
        const quint16 code = little16(body, at);
        const quint16 length = little16(body, at + 2);
        // Code 0 ends the option list.
        if (code == 0)
            break;
        EXPECT_LE(at + 4 + length, body.size()) << "option " << code;
        found.append({code, body.mid(at + 4, length)});
        // Values are padded to 4 bytes, so an option of length 5 takes 4 + 8 = 12 bytes.
        at += 4 + (length + 3) / 4 * 4;
    }
    return found;
}

QList<quint16> linkTypes(const QByteArray &file)
{
    QList<quint16> types;
    for (const Block &block : blocks(file)) {
        // An Interface Description Block starts with its 16-bit link type.
        if (block.type == 1)
            types.append(little16(block.body, 0));
    }
    return types;
}

QList<Packet> packets(const QByteArray &file)
{
    QList<Packet> found;
    for (const Block &block : blocks(file)) {
        if (block.type != 6)
            continue;
        Packet packet;
        packet.interfaceId = little32(block.body, 0);
        // The timestamp is stored as a high 32-bit word followed by a low one.
        packet.time = quint64(little32(block.body, 4)) << 32 | little32(block.body, 8);
        packet.capturedLength = little32(block.body, 12);
        packet.originalLength = little32(block.body, 16);
        packet.data = block.body.mid(20, packet.capturedLength);
        // Packet data is padded to 4 bytes, and options follow the padding: capturedLength 5 gives
        // padded 28, with bytes 25 to 27 checked to be zero.
        const qsizetype padded = 20 + (qsizetype(packet.capturedLength) + 3) / 4 * 4;
        EXPECT_LE(padded, block.body.size());
        for (qsizetype pad = 20 + packet.capturedLength; pad < padded; ++pad)
            EXPECT_EQ(block.body.at(pad), '\0') << "padding";
        for (const auto &[code, value] : options(block.body, padded)) {
            // Code 2 is taken as flags only when its value is exactly 4 bytes.
            if (code == 2 && value.size() == 4)
                packet.flags = little32(value, 0);
        }
        found.append(packet);
    }
    return found;
}

} // namespace pcapngreader
