#pragma once

#include <QAbstractSocket>
#include <QByteArray>
#include <QHostAddress>
#include <QString>

// The lines the UDP links write into the communications log.
namespace udplogline {

// A datagram sent or received: label, "-M" or "-S" when the remote address is the
// selected master's or slave's, " : ", the remote port in hexadecimal, a blank, the
// address, then "V2 " and the message bytes in hexadecimal for a link datagram, or the
// data as text for any other. Of a longer payload only the first logbytes::shownBytes
// bytes are shown, then "…" and its length in bytes.
QString datagram(const QString &label, QByteArrayView data, const QString &address, quint16 port,
                 const QString &masterAddress, const QString &slaveAddress);

// An address as the log shows it: an IPv4 address mapped into IPv6 as plain IPv4.
QString shownAddress(const QHostAddress &address);

// The code under which a socket error is reported, and its text.
int errorCode(QAbstractSocket::SocketError error);
QString errorText(int code);
// `prefix` (such as "UDP1 Error: "), the code, " - " and the text.
QString error(const QString &prefix, QAbstractSocket::SocketError socketError);

} // namespace udplogline
