#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <functional>

// Cuts the byte stream of the serial line into device messages: first byte with the
// data count n in its low four bits, command byte, n data bytes and a checksum that is
// the sum of the bytes before it modulo 256. Bytes wait in a ring of 256 entries until
// a whole message is there; a candidate with a wrong checksum loses its first byte and
// the search goes on at the next one.
class MessageAssembler
{
public:
    static constexpr int ringSize = 256;
    // At most this many bytes wait in the ring: one entry stays free to tell full from
    // empty.
    static constexpr int maxWaiting = ringSize - 1;
    static constexpr int incmdSize = 21;

    // Called once per whole message with a correct checksum, in arrival order: the
    // message's n + 3 bytes.
    std::function<void(const QByteArray &message)> parseinput;
    // Called after a block in which bytes were dropped: "EParse " and each dropped
    // byte as two hexadecimal digits and a blank.
    std::function<void(const QString &text)> debugerror;

    // Takes a block of received bytes and delivers every message it completes. A block
    // larger than the ring's free room is taken in slices, each assembled before the
    // next, so no waiting byte is ever overwritten.
    void newrxdata(QByteArrayView block);

    // The bytes received but not yet delivered or dropped.
    int waiting() const { return quint8(m_inp - m_outp); }
    // The last message delivered, in its first n + 3 entries; later entries keep bytes
    // of earlier, longer messages.
    const std::array<quint8, incmdSize> &incmd() const { return m_incmd; }

private:
    void append(QByteArrayView slice);
    void assemble(QString &errors);
    quint8 at(int offset) const { return m_rxbuff[quint8(m_outp + offset)]; }

    std::array<quint8, ringSize> m_rxbuff{};
    std::array<quint8, incmdSize> m_incmd{};
    quint8 m_inp = 0;
    quint8 m_outp = 0;
};
