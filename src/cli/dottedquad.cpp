/*
 * Reads an IPv4 address in dotted-decimal form into its four bytes, or gives nothing when the text
 * is anything else.
 */
#include "cli/dottedquad.h"

#include <QList>

std::optional<std::array<quint8, 4>> parseDottedQuad(QStringView text)
{
    const QList<QStringView> parts = text.split(u'.');
    std::array<quint8, 4> address{};
    if (parts.size() != qsizetype(address.size()))
        return std::nullopt;
    for (std::size_t part = 0; part < address.size(); ++part) {
        const QStringView digits = parts.at(qsizetype(part));
        // A part is refused when it is empty, longer than three digits, or has a leading zero:
        // "1..2.3", "1000" and "01" all fail.
        if (digits.isEmpty() || digits.size() > 3 || (digits.size() > 1 && digits.front() == u'0'))
            return std::nullopt;
        int value = 0;
        for (const QChar digit : digits) {
            // Only ASCII digits: QChar::isDigit() takes the digits of other scripts too.
            if (digit < u'0' || digit > u'9')
                return std::nullopt;
            value = value * 10 + (digit.unicode() - u'0');
        }
        // With at most three digits the value stays at or below 999, so it cannot overflow; "256"
        // is refused here.
        if (value > 255)
            return std::nullopt;
        address[part] = quint8(value);
    }
    return address;
}
