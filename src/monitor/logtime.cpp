#include "monitor/logtime.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace logtime {

qint64 now()
{
    return QDateTime::currentMSecsSinceEpoch();
}

QString stamped(qint64 msecsSinceEpoch, const QString &line)
{
    return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch).toString(u"yyyy-MM-dd hh:mm:ss.zzz"_s) +
           u"  "_s + line;
}

} // namespace logtime
