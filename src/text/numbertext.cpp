/*
 * Reads and checks decimal numbers in text. numericValue() parses a leading integer leniently and
 * saturates at int's range instead of overflowing. isDecimalOf() compares a text with the exact
 * canonical digits of a 64-bit value.
 */
#include "text/numbertext.h"

#include <array>
#include <charconv>
#include <limits>

namespace numbertext {

int numericValue(QStringView text)
{
    qsizetype position = 0;
    while (position < text.size() && text.at(position).isSpace())
        ++position;

    bool negative = false;
    if (position < text.size() && (text.at(position) == u'-' || text.at(position) == u'+')) {
        negative = text.at(position) == u'-';
        ++position;
    }

    // One more than INT_MAX, so that "-2147483648" reaches INT_MIN. A positive value is clamped to
    // INT_MAX at the end.
    constexpr qint64 limit = qint64(std::numeric_limits<int>::max()) + 1;
    qint64 magnitude = 0;
    for (; position < text.size(); ++position) {
        const QChar character = text.at(position);
        if (character < u'0' || character > u'9')
            break;
        // Saturating keeps magnitude at most 2147483648, so magnitude * 10 + 9 still fits qint64.
        // For example, "99999999999" stops at the limit and returns 2147483647.
        magnitude = std::min(limit, magnitude * 10 + (character.unicode() - u'0'));
    }

    if (negative)
        return int(-magnitude);
    return int(std::min<qint64>(magnitude, std::numeric_limits<int>::max()));
}

bool isDecimalOf(QStringView text, qint64 value)
{
    // Written without an allocation: this runs for every row of a renumbered table.
    std::array<char, 24> digits{};
    // 24 chars hold any qint64, whose longest form "-9223372036854775808" is 20 chars. -42 writes
    // "-42", length 3.
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    const qsizetype length = written.ptr - digits.data();
    // A length mismatch rejects leading zeros or a "+" sign before any character is compared.
    if (text.size() != length)
        return false;
    for (qsizetype position = 0; position < length; ++position) {
        if (text.at(position) != QLatin1Char(digits[std::size_t(position)]))
            return false;
    }
    return true;
}

} // namespace numbertext
