#pragma once

#include <QByteArray>
#include <QHostAddress>

// How a message shown in the traffic monitor crossed the wire, for a capture: a UDP
// datagram between two IPv4 endpoints, or a message on the serial line.
struct WireMessage
{
    enum class Link : quint8 { Datagram, Serial };
    enum class Direction : quint8 { Inbound, Outbound };

    Link link = Link::Serial;
    Direction direction = Direction::Outbound;
    // The whole UDP payload, or the serial message.
    QByteArray bytes;
    // Datagrams only: this computer's end and the other one.
    QHostAddress localAddress;
    quint16 localPort = 0;
    QHostAddress peerAddress;
    quint16 peerPort = 0;

    static WireMessage datagram(Direction direction, const QByteArray &bytes,
                                const QHostAddress &localAddress, quint16 localPort,
                                const QHostAddress &peerAddress, quint16 peerPort)
    {
        return {Link::Datagram, direction, bytes, localAddress, localPort, peerAddress, peerPort};
    }
    static WireMessage serial(Direction direction, const QByteArray &bytes)
    {
        return {Link::Serial, direction, bytes, {}, 0, {}, 0};
    }
};
