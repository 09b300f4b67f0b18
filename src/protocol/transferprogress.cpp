#include "protocol/transferprogress.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace transferprogress {

QString text(int sent, int total, qint64 msLeft)
{
    if (sent <= 0)
        return {};
    // A table cut short during the write sends fewer messages than planned, never more;
    // should it, the count still reads sensibly.
    const int shownTotal = std::max(total, sent);
    const qint64 seconds = (std::max<qint64>(msLeft, 0) + 999) / 1000;
    return u"message %1 of %2, about %3 s left"_s.arg(
        QString::number(sent), QString::number(shownTotal), QString::number(seconds));
}

} // namespace transferprogress
