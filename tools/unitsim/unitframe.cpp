/*
 * Builds and checks the one-byte checksum that ends unit messages, the low eight bits of the sum
 * of all bytes before it, and gives a spaced upper-case hex dump for logs.
 */
#include "tools/unitsim/unitframe.h"

#include <QString>

namespace unitframe {

namespace {

quint8 sumOf(QByteArrayView bytes)
{
    unsigned sum = 0;
    for (const char byte : bytes)
        sum += quint8(byte);
    return quint8(sum);
}

} // namespace

QByteArray framed(QByteArray message)
{
    message.append(char(sumOf(message)));
    return message;
}

bool checksumValid(QByteArrayView message)
{
    // At least one byte besides the checksum is needed; 03 B1 sums to B4, so 03 B1 B4 passes.
    return message.size() >= 2 && sumOf(message.chopped(1)) == quint8(message.back());
}

QString hex(QByteArrayView bytes)
{
    return QString::fromLatin1(bytes.toByteArray().toHex(' ').toUpper());
}

} // namespace unitframe
