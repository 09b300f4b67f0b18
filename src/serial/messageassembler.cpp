/*
 * Feeds each received block into the ring in slices no larger than its free room and assembles
 * after every slice. Dropped bytes are gathered into one error text, which is reported after the
 * whole block.
 */
#include "serial/messageassembler.h"

#include "text/zrsr.h"

using namespace Qt::StringLiterals;

void MessageAssembler::newrxdata(QByteArrayView block)
{
    if (block.isEmpty())
        return;
    QString errors;
    while (!block.isEmpty()) {
        // Assembly leaves fewer bytes waiting than the longest message has, so every
        // slice has room.
        const qsizetype room = maxWaiting - waiting();
        const QByteArrayView slice = block.first(std::min(room, block.size()));
        append(slice);
        assemble(errors);
        block = block.sliced(slice.size());
    }
    if (!errors.isEmpty() && debugerror)
        debugerror(u"EParse "_s + errors);
}

void MessageAssembler::append(QByteArrayView slice)
{
    for (const char byte : slice)
        m_rxbuff[m_inp++] = quint8(byte);
}

void MessageAssembler::assemble(QString &errors)
{
    while (m_outp != m_inp) {
        const int n = at(0) & 0x0F;
        // A message needs n + 3 bytes: the first byte, the command byte, n data bytes and the
        // checksum. First byte 0x92 gives n = 2 and waits for 5 bytes.
        if (waiting() < n + 3)
            return;
        quint8 sum = 0;
        for (int offset = 0; offset < n + 2; ++offset) {
            m_incmd[std::size_t(offset)] = at(offset);
            sum = quint8(sum + at(offset));
        }
        if (sum == at(n + 2)) {
            m_incmd[std::size_t(n + 2)] = sum;
            m_outp = quint8(m_outp + n + 3);
            if (parseinput)
                parseinput(QByteArray(reinterpret_cast<const char *>(m_incmd.data()), n + 3));
        } else {
            errors += zrsr::byte2hex(at(0));
            errors += u' ';
            // Only one byte is dropped, so a real message that starts inside the bad candidate is
            // still found.
            ++m_outp;
        }
    }
}
