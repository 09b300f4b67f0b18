#pragma once

#include "monitor/wiremessage.h"

#include <QByteArray>

#include <deque>

// The messages the traffic monitor shows, each whole as it crossed the wire, with its
// time and its addresses, for a capture that Wireshark reads. The monitor's lines keep
// only the start of a long datagram; a capture needs the message itself.
class TrafficCapture
{
public:
    // No unit sends a datagram longer than an Ethernet frame carries. Of a longer one
    // the first bytes are kept with its length, as a capture cut at a snap length does.
    static constexpr qsizetype maxMessageBytes = 1500;
    // Past either bound the oldest messages go, so that a session of days stays within
    // some 20 MB: a layout write of 300 messages to a pair is some 1200 of them, an idle
    // hour of polls some 6000.
    static constexpr std::size_t maxMessages = 100000;
    static constexpr qsizetype maxKeptBytes = 16 * 1024 * 1024;
    // The program that wrote a capture, as it names itself there.
    static constexpr auto application = "vk-layout";

    void add(qint64 microsecondsSinceEpoch, const WireMessage &message);
    void clear();

    std::size_t size() const { return m_packets.size(); }
    // The bytes held for all messages.
    qsizetype keptBytes() const { return m_bytes.size() - qsizetype(m_dropped); }

    // A pcapng file of every message held, oldest first: datagrams as IPv4 packets,
    // serial messages under a private link type, each with its direction.
    QByteArray pcapng() const;

private:
    struct Packet
    {
        qint64 time;
        // In the bytes ever kept, m_base being the first of m_bytes.
        qint64 position;
        quint32 length;
        quint32 kept;
        quint32 source;
        quint32 destination;
        quint16 sourcePort;
        quint16 destinationPort;
        WireMessage::Link link;
        WireMessage::Direction direction;
    };

    void dropOldest();

    std::deque<Packet> m_packets;
    QByteArray m_bytes;
    // Where m_bytes starts in the bytes ever kept, and how many of its first bytes
    // belong to messages already dropped.
    qint64 m_base = 0;
    qint64 m_dropped = 0;
};
