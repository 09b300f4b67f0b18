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
    // Line ends are found with the library's fast scans: a file may be megabytes long.
    qsizetype nextCr = text.indexOf(u'\r');
    qsizetype nextLf = text.indexOf(u'\n');
    qsizetype start = 0;
    while (start < text.size() && lines.size() < maxLines) {
        if (nextCr >= 0 && nextCr < start)
            nextCr = text.indexOf(u'\r', start);
        if (nextLf >= 0 && nextLf < start)
            nextLf = text.indexOf(u'\n', start);
        qsizetype end = text.size();
        for (const qsizetype found : {nextCr, nextLf}) {
            if (found >= 0)
                end = std::min(end, found);
        }
        lines.append(text.sliced(start, end - start));
        if (end + 1 < text.size() && text[end] == u'\r' && text[end + 1] == u'\n')
            ++end;
        start = end + 1;
    }
    return lines;
}

} // namespace textlines
