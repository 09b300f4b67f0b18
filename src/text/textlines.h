#pragma once

#include <QStringList>

#include <algorithm>
#include <concepts>
#include <limits>

namespace textlines {

inline constexpr qsizetype allLines = std::numeric_limits<qsizetype>::max();

// The lines of a text whose lines end in CR, LF or CR LF, at most `maxLines` of them. A
// line end at the very end starts no further line.
QStringList splitLines(const QString &text, qsizetype maxLines = allLines);

// The same lines as views into `text`, without copies.
QList<QStringView> splitLineViews(QStringView text, qsizetype maxLines = allLines);

// Hands the same lines one by one to `visit` until it returns false, keeping no list:
// a file of many short lines then costs no more than its text.
template <typename Visitor>
requires std::predicate<Visitor, QStringView>
void forEachLine(QStringView text, Visitor &&visit)
{
    // Line ends are found with the library's fast scans: a file may be megabytes long.
    qsizetype nextCr = text.indexOf(u'\r');
    qsizetype nextLf = text.indexOf(u'\n');
    qsizetype start = 0;
    while (start < text.size()) {
        if (nextCr >= 0 && nextCr < start)
            nextCr = text.indexOf(u'\r', start);
        if (nextLf >= 0 && nextLf < start)
            nextLf = text.indexOf(u'\n', start);
        qsizetype end = text.size();
        for (const qsizetype found : {nextCr, nextLf}) {
            if (found >= 0)
                end = std::min(end, found);
        }
        if (!visit(text.sliced(start, end - start)))
            return;
        if (end + 1 < text.size() && text[end] == u'\r' && text[end + 1] == u'\n')
            ++end;
        start = end + 1;
    }
}

} // namespace textlines
