/*
 * Formats the start of a datagram for a log line: shown() cuts a payload to at most shownBytes,
 * and hex() or latin1() renders that cut. Both append lengthNote() when the whole payload was
 * longer. Callers pass the cut view together with the payload's full size.
 */
#include "text/logbytes.h"

#include "text/zrsr.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace logbytes {

namespace {

QString lengthNote(qsizetype shown, qsizetype length)
{
    // The note stays empty when nothing was cut. A 300-byte payload shows 256 bytes, followed by
    // "… 300 bytes".
    if (length <= shown)
        return {};
    return u"\u2026 "_s + QString::number(length) + u" bytes"_s;
}

} // namespace

QByteArrayView shown(QByteArrayView payload)
{
    return payload.first(std::min(payload.size(), shownBytes));
}

QString hex(QByteArrayView shown, qsizetype length)
{
    QString text;
    // Two digits and a blank per byte.
    text.reserve(3 * shown.size());
    for (const char byte : shown) {
        text += zrsr::byte2hex(quint8(byte));
        text += u' ';
    }
    return text + lengthNote(shown.size(), length);
}

QString latin1(QByteArrayView shown, qsizetype length)
{
    const QString note = lengthNote(shown.size(), length);
    // The blank goes in only when there is a note, so an uncut payload has no trailing space.
    return QString::fromLatin1(shown) + (note.isEmpty() ? QString() : u' ' + note);
}

} // namespace logbytes
