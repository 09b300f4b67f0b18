#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// One unit's answer to the discovery request: the "*ZRdev" reply, comma-separated,
// as it fills a row of the device table.
struct DiscoveryReply
{
    static constexpr qsizetype macLength = 6;

    QString device;
    QString buildDate;
    QString unitName;
    QString format;
    // The source address of the reply datagram.
    QString ipAddress;
    // The row's identity: six pairs of hexadecimal digits, blanks between them or not.
    QString macAddress;
    // The link port in hexadecimal digits, as the unit wrote it.
    QString port;
    // As sent; "M" in any letter case files the unit as a master.
    QString role;
    // "Yes" when the unit reports itself connected, else "No".
    QString connected;

    bool isMaster() const;

    // The reply carried by a management datagram, or nothing when the datagram is no
    // "*ZRdev" reply. Missing fields are empty; so is a field's part after a colon
    // when it has no colon. A field longer than 64 characters is cut to 64.
    static std::optional<DiscoveryReply> parse(QByteArrayView datagram, const QString &source);

    // The link port the port text names: its hexadecimal number, or 0.
    static int linkPort(const QString &portText);
    // The six bytes of a MAC text of six pairs of hexadecimal digits, blanks between
    // the pairs or not; empty for any other text.
    static QByteArray macBytes(const QString &macText);
};
