#pragma once

#include <QString>

// The times of log lines: kept as milliseconds since the epoch, written in local time
// to the millisecond, which is what a technician lines up with a capture.
namespace logtime {

// The length of the time that stamped() puts before a line.
inline constexpr qsizetype stampLength = 23;

qint64 now();
// The same clock to the microsecond, for captures.
qint64 nowMicroseconds();
// "2026-12-14 03:42:07.123  " and the line.
QString stamped(qint64 msecsSinceEpoch, const QString &line);

} // namespace logtime
