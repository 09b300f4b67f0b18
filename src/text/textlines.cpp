/*
 * Collects lines found by forEachLine, either as views into the text or as owned copies made from
 * those views.
 */
#include "text/textlines.h"

#include <algorithm>

namespace textlines {

QStringList splitLines(const QString &text, qsizetype maxLines)
{
    QStringList lines;
    for (const QStringView line : splitLineViews(text, maxLines))
        lines.append(line.toString());
    return lines;
}

QList<QStringView> splitLineViews(QStringView text, qsizetype maxLines)
{
    QList<QStringView> lines;
    // Zero or a negative limit yields no lines.
    if (maxLines <= 0)
        return lines;
    forEachLine(text, [&](QStringView line) {
        lines.append(line);
        // Returning false stops the scan once maxLines lines are held. "a\r\nb\n" gives "a" and
        // "b".
        return lines.size() < maxLines;
    });
    return lines;
}

} // namespace textlines
