#pragma once

#include <QString>

// A text from outside shown where only so much of it fits: a caption, a cell, a printed
// line.
namespace elidedtext {

// The text when it has at most `maxLength` UTF-16 units (at least 1), else its start and
// "…" in `maxLength` units or one less, so that no character is cut in half. A text
// that fits is returned shared, not copied: a view asks for every cell on every paint.
QString elided(const QString &text, qsizetype maxLength);

} // namespace elidedtext
