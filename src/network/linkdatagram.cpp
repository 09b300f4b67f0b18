/*
 * Adds and strips the two-byte link prefix: sending always writes "V2", while receiving accepts
 * either case of the V.
 */
#include "network/linkdatagram.h"

namespace linkdatagram {

bool hasPrefix(QByteArrayView datagram)
{
    return datagram.size() >= 2 && (datagram.at(0) == 'V' || datagram.at(0) == 'v') &&
           datagram.at(1) == '2';
}

QByteArray wrap(QByteArrayView message)
{
    QByteArray datagram = QByteArrayLiteral("V2");
    datagram.append(message);
    return datagram;
}

std::optional<QByteArray> message(QByteArrayView datagram)
{
    if (!hasPrefix(datagram))
        return std::nullopt;
    // A 30-byte datagram yields bytes 2 to 21; a bare "V2" yields an empty message, not nothing.
    return datagram.sliced(2).first(std::min(maxMessageBytes, datagram.size() - 2)).toByteArray();
}

} // namespace linkdatagram
