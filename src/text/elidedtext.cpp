#include "text/elidedtext.h"

#include <algorithm>

namespace elidedtext {

QString elided(const QString &text, qsizetype maxLength)
{
    maxLength = std::max<qsizetype>(maxLength, 1);
    if (text.size() <= maxLength)
        return text;
    qsizetype kept = maxLength - 1;
    // A surrogate pair is one character: keep both halves or neither.
    if (kept > 0 && text.at(kept - 1).isHighSurrogate())
        --kept;
    return text.first(kept) + u'…';
}

} // namespace elidedtext
