#include "textlines.h"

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
    qsizetype start = 0;
    while (start < text.size() && lines.size() < maxLines) {
        qsizetype end = start;
        while (end < text.size() && text.at(end) != u'\r' && text.at(end) != u'\n')
            ++end;
        lines.append(text.sliced(start, end - start));
        if (end + 1 < text.size() && text.at(end) == u'\r' && text.at(end + 1) == u'\n')
            ++end;
        start = end + 1;
    }
    return lines;
}

} // namespace textlines
