#include "network/discoveryreply.h"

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

// The datagram is read through views and only the cells become strings: a crowd of
// replies parses hundreds of fields.
QLatin1StringView trimmed(QLatin1StringView text)
{
    while (!text.isEmpty() && QChar(text.front()).isSpace())
        text = text.sliced(1);
    while (!text.isEmpty() && QChar(text.back()).isSpace())
        text.chop(1);
    return text;
}

// The next comma field of `rest`, trimmed when a comma ends it; the last field stands
// as sent.
QLatin1StringView nextWholeField(QLatin1StringView &rest)
{
    const qsizetype comma = rest.indexOf(u',');
    QLatin1StringView field = rest;
    if (comma < 0) {
        rest = {};
    } else {
        field = trimmed(rest.first(comma));
        rest = rest.sliced(comma + 1);
    }
    return field;
}

// The next field, cut to the longest a unit sends.
QLatin1StringView nextField(QLatin1StringView &rest)
{
    const QLatin1StringView field = nextWholeField(rest);
    return field.first(qMin(field.size(), maxFieldLength));
}

// The part of a field after its first colon, unchanged; empty without a colon.
QString afterColon(QLatin1StringView field)
{
    const qsizetype colon = field.indexOf(u':');
    return colon < 0 ? QString() : QString(field.sliced(colon + 1));
}

} // namespace

bool DiscoveryReply::isMaster() const
{
    return role.compare(u"M"_s, Qt::CaseInsensitive) == 0;
}

std::optional<DiscoveryReply> DiscoveryReply::parse(QByteArrayView datagram, const QString &source)
{
    // The management protocol is plain ASCII; every byte stays one character.
    QLatin1StringView rest(datagram.data(), datagram.size());
    if (trimmed(nextWholeField(rest)).compare(u"*ZRdev"_s, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    DiscoveryReply reply;
    reply.device = nextField(rest);
    reply.buildDate = afterColon(nextField(rest));
    reply.unitName = nextField(rest);
    reply.format = nextField(rest);
    reply.macAddress = afterColon(nextField(rest));
    reply.role = nextField(rest);
    reply.connected = nextField(rest) == "1"_L1 ? u"Yes"_s : u"No"_s;
    reply.port = afterColon(nextField(rest));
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
