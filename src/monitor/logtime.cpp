/*
 * Reads the clock in milliseconds or microseconds and puts a local-time stamp before a log line.
 */
#include "monitor/logtime.h"

#include <QDateTime>

#include <chrono>

using namespace Qt::StringLiterals;

namespace logtime {

qint64 now()
{
    return QDateTime::currentMSecsSinceEpoch();
}

qint64 nowMicroseconds()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

QString stamped(qint64 msecsSinceEpoch, const QString &line)
{
    // The format has 23 characters, as stampLength says, and two blanks separate it from the line.
    return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch).toString(u"yyyy-MM-dd hh:mm:ss.zzz"_s) +
           u"  "_s + line;
}

} // namespace logtime
