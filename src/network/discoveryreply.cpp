#include "discoveryreply.h"

#include "zrsr.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// A unit's fields are a few characters (a name has at most nine); a spoofed reply must
// not fill the device table with cells of megabytes.
constexpr qsizetype maxFieldLength = 64;

int hexDigit(QChar character)
{
    if (character >= u'0' && character <= u'9')
        return character.unicode() - u'0';
    if (character >= u'a' && character <= u'f')
        return character.unicode() - u'a' + 10;
    if (character >= u'A' && character <= u'F')
        return character.unicode() - u'A' + 10;
    return -1;
}

// The next comma field of `text`, cut to the longest a unit sends.
QString nextField(QString &text)
{
    return zrsr::splitcomma(text).left(maxFieldLength);
}

// The part of a field after its first colon, unchanged; empty without a colon.
QString afterColon(QString field)
{
    zrsr::splitcolon(field);
    return field;
}

} // namespace

bool DiscoveryReply::isMaster() const
{
    return role.compare(u"M"_s, Qt::CaseInsensitive) == 0;
}

std::optional<DiscoveryReply> DiscoveryReply::parse(QByteArrayView datagram, const QString &source)
{
    // The management protocol is plain ASCII; every byte stays one character.
    QString text = QString::fromLatin1(datagram);
    if (zrsr::splitcomma(text).trimmed().compare(u"*ZRdev"_s, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    DiscoveryReply reply;
    reply.device = nextField(text);
    reply.buildDate = afterColon(nextField(text));
    reply.unitName = nextField(text);
    reply.format = nextField(text);
    reply.macAddress = afterColon(nextField(text));
    reply.role = nextField(text);
    reply.connected = nextField(text) == u"1"_s ? u"Yes"_s : u"No"_s;
    reply.port = afterColon(nextField(text));
    reply.ipAddress = source;
    return reply;
}

int DiscoveryReply::linkPort(const QString &portText)
{
    // The leading hexadecimal digits count, as far as a port number reaches.
    int port = 0;
    for (const QChar character : portText.trimmed()) {
        const int digit = hexDigit(character);
        if (digit < 0)
            break;
        port = port * 16 + digit;
        // Beyond a port number it names no port.
        if (port > 0xFFFF)
            return 0;
    }
    return port;
}

QByteArray DiscoveryReply::macBytes(const QString &macText)
{
    QByteArray bytes;
    const QStringList pairs = macText.split(u' ', Qt::SkipEmptyParts);
    for (const QString &group : pairs) {
        // A group of several pairs is read pair by pair; a lone digit is no byte.
        if (group.size() % 2 != 0)
            return {};
        for (qsizetype at = 0; at < group.size(); at += 2) {
            const int high = hexDigit(group.at(at));
            const int low = hexDigit(group.at(at + 1));
            if (high < 0 || low < 0)
                return {};
            bytes.append(char(high * 16 + low));
        }
    }
    return bytes.size() == macLength ? bytes : QByteArray();
}
