/*
 * Builds the text the UDP links write to the communications log. datagram formats one sent or
 * received datagram as a header and then a hexadecimal or text body. errorCode turns a socket
 * error into a number, errorText turns that number into words, and error joins the two.
 */
#include "network/udplogline.h"

#include "network/linkdatagram.h"
#include "text/logbytes.h"

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace udplogline {

QString shownAddress(const QHostAddress &address)
{
    bool isIpv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIpv4);
    return isIpv4 ? QHostAddress(ipv4).toString() : address.toString();
}

QString datagram(const QString &label, QByteArrayView data, const QString &address, quint16 port,
                 const QString &masterAddress, const QString &slaveAddress)
{
    QString tag;
    // An empty address is never tagged, even when no master or slave is selected and their
    // addresses are empty too.
    if (!address.isEmpty() && address == masterAddress)
        tag = u"-M"_s;
    else if (!address.isEmpty() && address == slaveAddress)
        tag = u"-S"_s;
    QString line = label + tag + u" : "_s + QString::number(port, 16).toUpper() + u' ' + address;
    if (linkdatagram::hasPrefix(data)) {
        // The first two bytes are left out, and the length shown is that of the rest.
        const QByteArrayView message = data.sliced(2);
        return line + u"V2 "_s + logbytes::hex(logbytes::shown(message), message.size());
    }
    // The management protocol is ASCII text; a stray byte shows as one character.
    return line + logbytes::latin1(logbytes::shown(data), data.size());
}

int errorCode(QAbstractSocket::SocketError error)
{
    // HostNotFoundError and NetworkError share code 65, and any error not listed gives 0, which
    // errorText reports as "Unknown Error".
    switch (error) {
    case QAbstractSocket::HostNotFoundError:
    case QAbstractSocket::NetworkError:
        return 65;
    case QAbstractSocket::UnsupportedSocketOperationError:
        return 100;
    case QAbstractSocket::RemoteHostClosedError:
        return 102;
    case QAbstractSocket::AddressInUseError:
        return 105;
    case QAbstractSocket::OperationError:
        return 106;
    case QAbstractSocket::SocketAddressNotAvailableError:
        return 107;
    case QAbstractSocket::SocketResourceError:
        return 108;
    default:
        return 0;
    }
}

QString errorText(int code)
{
    struct Known
    {
        int code;
        const char16_t *text;
    };
    constexpr std::array<Known, 7> known{{{65, u"Select Different Network"},
                                          {100, u"No Driver"},
                                          {102, u"lost connection"},
                                          {105, u"Port in Use"},
                                          {106, u"Not connected"},
                                          {107, u"Invalid Port"},
                                          {108, u"Out of Memory"}}};
    const auto found = std::find_if(known.cbegin(), known.cend(),
                                    [code](const Known &entry) { return entry.code == code; });
    return found == known.cend() ? u"Unknown Error"_s : QString::fromUtf16(found->text);
}

QString error(const QString &prefix, QAbstractSocket::SocketError socketError)
{
    const int code = errorCode(socketError);
    // For example, prefix "UDP1 Error: " and AddressInUseError give "UDP1 Error: 105 - Port in
    // Use".
    return prefix + QString::number(code) + u" - "_s + errorText(code);
}

} // namespace udplogline
