#pragma once

#include <QByteArrayView>
#include <QString>

// How the logs show a datagram: its first bytes, then how long it was in all.
namespace logbytes {

// The most bytes a log line shows: enough for any reply a unit sends, such as a
// discovery reply with its link port at the end. A datagram can carry 64 KiB, which as
// a line would be some 200,000 characters that nobody reads and every line keeps.
constexpr qsizetype shownBytes = 256;

// The first bytes of `payload`, as many as a line shows.
QByteArrayView shown(QByteArrayView payload);

// Each byte of `shown` as two hexadecimal digits and a blank; when the payload was
// longer (`length` bytes in all), then "… " and the length, as "… 65505 bytes".
QString hex(QByteArrayView shown, qsizetype length);

// `shown` as text, one character per byte; when the payload was longer, then a blank,
// "… " and the length.
QString latin1(QByteArrayView shown, qsizetype length);

} // namespace logbytes
