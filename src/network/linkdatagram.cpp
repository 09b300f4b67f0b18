#include "linkdatagram.h"

namespace linkdatagram {

QByteArray wrap(QByteArrayView message)
{
    QByteArray datagram = QByteArrayLiteral("V2");
    datagram.append(message);
    return datagram;
}

std::optional<QByteArray> message(QByteArrayView datagram)
{
    if (datagram.size() < 2 || (datagram.at(0) != 'V' && datagram.at(0) != 'v') ||
        datagram.at(1) != '2')
        return std::nullopt;
    return datagram.sliced(2).first(std::min(maxMessageBytes, datagram.size() - 2)).toByteArray();
}

} // namespace linkdatagram
