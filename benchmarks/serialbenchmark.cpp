// The serial assembler's throughput: a stream of whole messages, taken in the blocks a
// serial port hands over.
#include "benchmarks/benchmarks.h"
#include "protocol/v2sr.h"
#include "serial/messageassembler.h"

#include <QElapsedTimer>

using namespace Qt::StringLiterals;

void measureSerialAssembler()
{
    constexpr int messages = 200'000;
    constexpr int blockSize = 32;
    QByteArray stream;
    for (int message = 0; message < messages; ++message) {
        // Byte 2 takes the low byte of the message number, so neighbouring frames differ. Each
        // frame is then completed by v2sr::appendsum before it joins the stream.
        QByteArray frame = QByteArray::fromHex("DF52000102030405060708090A0B0C0D0E");
        frame[2] = char(message);
        v2sr::appendsum(frame);
        stream += frame;
    }

    MessageAssembler assembler;
    int delivered = 0;
    // Any drop aborts the run at once. The count of delivered messages is checked after the clock
    // stops, so the figure is never printed for a partial stream.
    assembler.parseinput = [&delivered](const QByteArray &) { ++delivered; };
    assembler.debugerror = [](const QString &) { qFatal("serial: bytes dropped"); };
    QElapsedTimer timer;
    timer.start();
    // The stream is cut into 32-byte slices, and the last slice holds whatever remains. Frames
    // therefore straddle slice boundaries, as with a real port.
    for (qsizetype at = 0; at < stream.size(); at += blockSize)
        assembler.newrxdata(
            QByteArrayView(stream).sliced(at, std::min<qsizetype>(blockSize, stream.size() - at)));
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (delivered != messages)
        qFatal("serial: not every message was delivered");
    // Megabytes a second is stream bytes / seconds / 1e6.
    printFigure(u"Serial assembler: throughput in blocks of %1 bytes"_s.arg(blockSize),
                double(stream.size()) / seconds / 1e6, std::nullopt, "MB/s", u"info"_s);
}
