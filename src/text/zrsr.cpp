/*
 * Holds small text helpers that take a leading field off a string in place. Each call returns the
 * field and leaves the rest in the caller's string, so repeated calls walk a delimited line. Also
 * converts a byte to two hex digits and sets a bit.
 */
#include "text/zrsr.h"

#include <array>

namespace zrsr {

namespace {

QString splitAt(QString &text, QChar separator)
{
    const qsizetype position = text.indexOf(separator);
    // Without a separator, the whole text is returned untrimmed and the caller's string is left
    // empty.
    if (position < 0) {
        QString whole;
        whole.swap(text);
        return whole;
    }
    // The field is trimmed, but the rest after the separator is not. With "a , b", the field is
    // "a" and the rest is " b".
    QString field = text.left(position).trimmed();
    text.remove(0, position + 1);
    return field;
}

} // namespace

QString byte2hex(quint8 value)
{
    // Built in place: the serial line reports every dropped byte through here.
    constexpr char16_t digits[] = u"0123456789ABCDEF";
    // The high nibble comes first. 0x3C gives "3C".
    const std::array<QChar, 2> text{QChar(digits[value >> 4]), QChar(digits[value & 0x0F])};
    return QString(text.data(), qsizetype(text.size()));
}

QString splittab(QString &text)
{
    return splitAt(text, u'\t');
}
QString splitcomma(QString &text)
{
    return splitAt(text, u',');
}
QString splitcolon(QString &text)
{
    return splitAt(text, u':');
}
QString splitdot(QString &text)
{
    return splitAt(text, u'.');
}
QString splitstop(QString &text)
{
    return splitAt(text, u'.');
}

QString splitspace(QString &text)
{
    const qsizetype position = text.indexOf(u' ');
    // With no blank, the word is empty and the whole trimmed text stays in the caller's string.
    if (position < 0) {
        text = text.trimmed();
        return {};
    }
    QString word = text.left(position);
    // The rest is trimmed, so the next call starts at the next word.
    text = text.mid(position + 1).trimmed();
    return word;
}

void setbit(quint8 &value, int bit)
{
    // A bit outside 0..7 leaves the value unchanged.
    if (bit < 0 || bit > 7)
        return;
    value = quint8(value | (1u << bit));
}

} // namespace zrsr
