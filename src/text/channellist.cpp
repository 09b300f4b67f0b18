/*
 * Counts entries by taking them off a copy of the list with splitcomma until the copy is empty.
 */
#include "text/channellist.h"

#include "text/zrsr.h"

namespace channellist {

int channelCount(const QString &list)
{
    QString remaining = list;
    int count = 0;
    while (!remaining.isEmpty()) {
        zrsr::splitcomma(remaining);
        ++count;
    }
    return count;
}

} // namespace channellist
