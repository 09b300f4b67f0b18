#pragma once

#include <QString>

namespace channellist {

// The number of entries of a comma-separated channel list, counted as splitcomma
// takes them; a trailing comma adds none.
int channelCount(const QString &list);

} // namespace channellist
