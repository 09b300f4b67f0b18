#include "elidedtext.h"

#include <algorithm>

namespace elidedtext {

QString elided(QStringView text, qsizetype maxLength)
{
    maxLength = std::max<qsizetype>(maxLength, 1);
    if (text.size() <= maxLength)
        return text.toString();
    qsizetype kept = maxLength - 1;
    // A surrogate pair is one character: keep both halves or neither.
    if (kept > 0 && text.at(kept - 1).isHighSurrogate())
        --kept;
    return text.first(kept).toString() + u'…';
}

} // namespace elidedtext
