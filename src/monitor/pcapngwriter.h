#pragma once

#include <QByteArray>
#include <QString>

// A pcapng file built in memory, as Wireshark reads it: one little-endian section, an
// Interface Description Block for each link type, then Enhanced Packet Blocks with
// times in microseconds.
class PcapngWriter
{
public:
    // Bare IPv4 packets, no Ethernet header: the program knows the addresses and ports
    // of its datagrams, not the frames around them.
    static constexpr quint16 linkTypeIpv4 = 228;
    // The first of the link types left to private use.
    static constexpr quint16 linkTypeUser0 = 147;
    static constexpr qsizetype ipv4UdpHeaderLength = 28;

    // The direction bits of a packet's flags.
    enum class Direction : quint32 { Unknown = 0, Inbound = 1, Outbound = 2 };

    // Starts the section, naming the program that wrote it.
    explicit PcapngWriter(const QString &application);

    // Describes an interface; its number for addPacket(), counted from 0 in the order
    // added. Packets longer than `snapLength` are expected to be cut.
    quint32 addInterface(quint16 linkType, quint32 snapLength, const QString &name);
    // A packet of interface `interfaceId`: `data` as kept, of `originalLength` bytes on
    // the wire (not less than the data). Throws std::out_of_range for an interface not
    // added.
    void addPacket(quint32 interfaceId, qint64 microsecondsSinceEpoch, QByteArrayView data,
                   quint32 originalLength, Direction direction);

    const QByteArray &bytes() const { return m_bytes; }

    // The IPv4 and UDP headers of a datagram of `payloadLength` bytes, followed by
    // `payload`, which may be its start only. No options, no fragment, the UDP checksum
    // left at 0 (none), which IPv4 allows.
    static QByteArray ipv4Udp(quint32 source, quint16 sourcePort, quint32 destination,
                              quint16 destinationPort, QByteArrayView payload,
                              qsizetype payloadLength);
    // The Internet checksum of an IPv4 header whose checksum field is 0.
    static quint16 ipv4Checksum(QByteArrayView header);

private:
    QByteArray m_bytes;
    quint32 m_interfaces = 0;
};
