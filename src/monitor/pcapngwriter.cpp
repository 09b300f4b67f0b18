/*
 * Builds a pcapng file in m_bytes, block by block. The constructor writes the Section Header
 * Block. addInterface() appends an Interface Description Block and returns its number. addPacket()
 * appends an Enhanced Packet Block for an interface already added, so interfaces must come before
 * their packets. The pcapng fields are little-endian, matching the byte-order magic, and every
 * block is padded to 4 bytes. ipv4Udp() and ipv4Checksum() build the big-endian network headers
 * carried inside packets.
 */
#include "monitor/pcapngwriter.h"

#include <QtEndian>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

constexpr quint32 sectionHeaderType = 0x0A0D0D0A;
constexpr quint32 interfaceDescriptionType = 0x00000001;
constexpr quint32 enhancedPacketType = 0x00000006;
constexpr quint32 byteOrderMagic = 0x1A2B3C4D;

constexpr quint16 endOfOptions = 0;
constexpr quint16 shbUserApplication = 4;
constexpr quint16 ifName = 2;
constexpr quint16 ifTimestampResolution = 9;
constexpr quint16 epbFlags = 2;
// 10^-6 s.
constexpr char microseconds = 6;

constexpr qsizetype ipv4HeaderLength = 20;
constexpr qsizetype udpHeaderLength = 8;
constexpr quint8 ipv4Version4Header20 = 0x45;
constexpr quint8 udpProtocol = 17;
// The hop count the datagram had is not known to the program.
constexpr quint8 timeToLive = 64;
constexpr quint16 dontFragment = 0x4000;

// Writes `value` in little-endian byte order whatever the host's order is.
template <typename Number> void append(QByteArray &bytes, Number value)
{
    const Number little = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char *>(&little), sizeof little);
}

template <typename Number> void appendBigEndian(QByteArray &bytes, Number value)
{
    const Number big = qToBigEndian(value);
    bytes.append(reinterpret_cast<const char *>(&big), sizeof big);
}

// pcapng keeps options and blocks on 32-bit boundaries.
void padTo32Bits(QByteArray &bytes)
{
    while (bytes.size() % 4 != 0)
        bytes.append('\0');
}

// The length is that of the value before padding: "abc" is stored with length 3 and one zero byte
// after it.
void appendOption(QByteArray &body, quint16 code, QByteArrayView value)
{
    append(body, code);
    append(body, quint16(value.size()));
    body.append(value);
    padTo32Bits(body);
}

void appendEndOfOptions(QByteArray &body)
{
    append(body, endOfOptions);
    append(body, quint16(0));
}

// A block: its type, its total length, the body and the total length again.
void appendBlock(QByteArray &file, quint32 type, QByteArray body)
{
    // The total counts the padded body plus the type and both length fields: a 20-byte body gives
    // 32.
    padTo32Bits(body);
    const auto total = quint32(body.size() + 12);
    append(file, type);
    append(file, total);
    file.append(body);
    append(file, total);
}

} // namespace

PcapngWriter::PcapngWriter(const QString &application)
{
    QByteArray body;
    append(body, byteOrderMagic);
    // Format version 1.0.
    append(body, quint16(1));
    append(body, quint16(0));
    // The section's length is not given: readers walk it block by block.
    append(body, quint64(std::numeric_limits<quint64>::max()));
    appendOption(body, shbUserApplication, application.toUtf8());
    appendEndOfOptions(body);
    appendBlock(m_bytes, sectionHeaderType, body);
}

quint32 PcapngWriter::addInterface(quint16 linkType, quint32 snapLength, const QString &name)
{
    QByteArray body;
    // The link type, then a reserved zero.
    append(body, linkType);
    append(body, quint16(0));
    append(body, snapLength);
    appendOption(body, ifName, name.toUtf8());
    // The resolution option holds one byte, 6, so times count microseconds.
    appendOption(body, ifTimestampResolution, QByteArrayView(&microseconds, 1));
    appendEndOfOptions(body);
    appendBlock(m_bytes, interfaceDescriptionType, body);
    // The number is returned before the count grows: the first interface is 0.
    return m_interfaces++;
}

void PcapngWriter::addPacket(quint32 interfaceId, qint64 microsecondsSinceEpoch,
                             QByteArrayView data, quint32 originalLength, Direction direction)
{
    // The check comes before anything is appended, so m_bytes is unchanged when it throws.
    if (interfaceId >= m_interfaces)
        throw std::out_of_range("pcapng interface " + std::to_string(interfaceId));
    // A negative time is written as 0.
    const auto time = quint64(std::max<qint64>(microsecondsSinceEpoch, 0));
    QByteArray body;
    append(body, interfaceId);
    // The 64-bit time is written high 32 bits first, each half little-endian.
    append(body, quint32(time >> 32));
    append(body, quint32(time & 0xFFFFFFFFu));
    append(body, quint32(data.size()));
    // Captured length, then the original length, never less than the captured one.
    append(body, std::max(originalLength, quint32(data.size())));
    body.append(data);
    // The packet data is padded before any options follow it.
    padTo32Bits(body);
    // Flags are written only for a known direction; Inbound 1 and Outbound 2 are the direction
    // bits of the flags option.
    if (direction != Direction::Unknown) {
        QByteArray flags;
        append(flags, quint32(direction));
        appendOption(body, epbFlags, flags);
        appendEndOfOptions(body);
    }
    appendBlock(m_bytes, enhancedPacketType, body);
}

QByteArray PcapngWriter::ipv4Udp(quint32 source, quint16 sourcePort, quint32 destination,
                                 quint16 destinationPort, QByteArrayView payload,
                                 qsizetype payloadLength)
{
    // The lengths of a payload too long for one IPv4 packet stop at the largest.
    const auto udpLength = quint16(std::min<qsizetype>(
        std::max(payloadLength, payload.size()) + udpHeaderLength, 0xFFFF - ipv4HeaderLength));
    QByteArray packet;
    packet.reserve(ipv4UdpHeaderLength + payload.size());
    // Version 4 and a header of five 32-bit words, 20 bytes; then a type of service of 0.
    packet.append(char(ipv4Version4Header20));
    packet.append('\0');
    // Total length is the UDP length plus 20: a 100-byte payload gives 108 + 20 = 128.
    appendBigEndian(packet, quint16(udpLength + ipv4HeaderLength));
    appendBigEndian(packet, quint16(0));
    // Identification 0, "don't fragment" set, fragment offset 0.
    appendBigEndian(packet, dontFragment);
    packet.append(char(timeToLive));
    packet.append(char(udpProtocol));
    // The checksum field stays 0 until the whole header is written.
    appendBigEndian(packet, quint16(0));
    appendBigEndian(packet, source);
    appendBigEndian(packet, destination);
    // The checksum is taken over the 20 header bytes while its own field is still 0, then written
    // big-endian at bytes 10 and 11.
    const quint16 checksum = ipv4Checksum(QByteArrayView(packet).first(ipv4HeaderLength));
    qToBigEndian(checksum, packet.data() + 10);

    appendBigEndian(packet, sourcePort);
    appendBigEndian(packet, destinationPort);
    // The UDP length counts its 8-byte header and the whole payload, even when `payload` holds
    // only its start.
    appendBigEndian(packet, udpLength);
    appendBigEndian(packet, quint16(0));
    packet.append(payload);
    return packet;
}

// One's-complement sum of 16-bit big-endian words. An odd last byte counts as a high byte. Carries
// are folded back until the sum fits 16 bits, and the complement of the result is returned.
quint16 PcapngWriter::ipv4Checksum(QByteArrayView header)
{
    quint32 sum = 0;
    for (qsizetype at = 0; at + 1 < header.size(); at += 2)
        sum += quint32(quint8(header.at(at))) << 8 | quint8(header.at(at + 1));
    if (header.size() % 2 != 0)
        sum += quint32(quint8(header.back())) << 8;
    while (sum > 0xFFFF)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return quint16(~sum);
}
