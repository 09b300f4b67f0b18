#pragma once

#include <QStringList>

#include <limits>

namespace textlines {

inline constexpr qsizetype allLines = std::numeric_limits<qsizetype>::max();

// The lines of a text whose lines end in CR, LF or CR LF, at most `maxLines` of them. A
// line end at the very end starts no further line.
QStringList splitLines(const QString &text, qsizetype maxLines = allLines);

// The same lines as views into `text`, without copies.
QList<QStringView> splitLineViews(QStringView text, qsizetype maxLines = allLines);

} // namespace textlines
