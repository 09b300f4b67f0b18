/*
 * Keeps a bounded record of messages for a capture. add() appends at most maxMessageBytes of each
 * message to one byte buffer and records a Packet holding its position there. Past either bound
 * the oldest packets go, and their bytes are freed lazily through m_base and m_dropped. pcapng()
 * writes the packets still held, adding an interface only for each kind of link in use.
 */
#include "monitor/trafficcapture.h"

#include "monitor/pcapngwriter.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// An address that is not IPv4 is written as 0.
quint32 ipv4(const QHostAddress &address)
{
    bool isIpv4 = false;
    const quint32 value = address.toIPv4Address(&isIpv4);
    return isIpv4 ? value : 0;
}

} // namespace

void TrafficCapture::add(qint64 microsecondsSinceEpoch, const WireMessage &message)
{
    // A 2000-byte message keeps 1500 bytes, with length 2000.
    const qsizetype kept = std::min(message.bytes.size(), maxMessageBytes);
    // The position counts all bytes ever kept, so it stays valid when the front of m_bytes is
    // removed.
    Packet packet{microsecondsSinceEpoch,
                  m_base + m_bytes.size(),
                  quint32(message.bytes.size()),
                  quint32(kept),
                  0,
                  0,
                  0,
                  0,
                  message.link,
                  message.direction};
    // Only datagrams get addresses; serial messages keep 0.
    if (message.link == WireMessage::Link::Datagram) {
        // An inbound datagram came from the peer to the local end; an outbound one goes the other
        // way.
        const bool inbound = message.direction == WireMessage::Direction::Inbound;
        packet.source = ipv4(inbound ? message.peerAddress : message.localAddress);
        packet.sourcePort = inbound ? message.peerPort : message.localPort;
        packet.destination = ipv4(inbound ? message.localAddress : message.peerAddress);
        packet.destinationPort = inbound ? message.localPort : message.peerPort;
    }
    m_bytes.append(message.bytes.constData(), kept);
    m_packets.push_back(packet);
    // One message keeps at most 1500 bytes, far under either bound, so the newest message always
    // survives and front() is never empty here.
    while (m_packets.size() > maxMessages || keptBytes() > maxKeptBytes)
        dropOldest();
}

void TrafficCapture::dropOldest()
{
    const Packet &oldest = m_packets.front();
    // Packets go oldest first, so the dropped bytes are always the first m_dropped bytes of
    // m_bytes.
    m_dropped += oldest.kept;
    m_packets.pop_front();
    // The buffer gives back the dropped bytes once they are half of it, so that each
    // byte is moved about once.
    if (m_dropped > m_bytes.size() / 2) {
        m_bytes.remove(0, m_dropped);
        m_base += m_dropped;
        m_dropped = 0;
    }
}

void TrafficCapture::clear()
{
    m_packets.clear();
    // Releases the memory as well as the contents.
    m_packets.shrink_to_fit();
    m_bytes.clear();
    m_bytes.squeeze();
    // Positions start again from 0.
    m_base = 0;
    m_dropped = 0;
}

QByteArray TrafficCapture::pcapng() const
{
    PcapngWriter writer(QString::fromLatin1(application));
    const auto uses = [this](WireMessage::Link link) {
        return std::any_of(m_packets.cbegin(), m_packets.cend(),
                           [link](const Packet &packet) { return packet.link == link; });
    };
    quint32 network = 0;
    quint32 serial = 0;
    // The network interface is added first, so it is 0 when present. Its snap length allows for
    // the 28 header bytes ipv4Udp() adds.
    if (uses(WireMessage::Link::Datagram))
        network = writer.addInterface(PcapngWriter::linkTypeIpv4,
                                      quint32(PcapngWriter::ipv4UdpHeaderLength + maxMessageBytes),
                                      u"network"_s);
    if (uses(WireMessage::Link::Serial))
        serial =
            writer.addInterface(PcapngWriter::linkTypeUser0, quint32(maxMessageBytes), u"RS-422"_s);
    for (const Packet &packet : m_packets) {
        const QByteArrayView bytes =
            QByteArrayView(m_bytes).sliced(qsizetype(packet.position - m_base), packet.kept);
        const PcapngWriter::Direction direction =
            packet.direction == WireMessage::Direction::Inbound ? PcapngWriter::Direction::Inbound
                                                                : PcapngWriter::Direction::Outbound;
        if (packet.link == WireMessage::Link::Serial) {
            writer.addPacket(serial, packet.time, bytes, packet.length, direction);
            continue;
        }
        const QByteArray ip =
            PcapngWriter::ipv4Udp(packet.source, packet.sourcePort, packet.destination,
                                  packet.destinationPort, bytes, packet.length);
        // The wire length adds the headers: a 2000-byte datagram is written as 1528 bytes of an
        // original 2028.
        writer.addPacket(network, packet.time, ip,
                         quint32(PcapngWriter::ipv4UdpHeaderLength + packet.length), direction);
    }
    return writer.bytes();
}
