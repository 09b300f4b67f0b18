// Cuts arbitrary bytes into arbitrary blocks, as a serial port might deliver them, and
// checks that every message the assembler delivers is whole and checked, and that no
// byte is lost: each one is delivered, dropped with a report, or still waiting.
#include "serial/messageassembler.h"
#include "tests/fuzz/fuzzcheck.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QString>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    MessageAssembler assembler;
    qsizetype delivered = 0;
    qsizetype dropped = 0;
    assembler.parseinput = [&](const QByteArray &message) {
        FUZZ_CHECK(message.size() == (quint8(message.at(0)) & 0x0F) + 3);
        quint8 sum = 0;
        for (qsizetype position = 0; position + 1 < message.size(); ++position)
            sum = quint8(sum + quint8(message.at(position)));
        FUZZ_CHECK(sum == quint8(message.back()));
        delivered += message.size();
    };
    assembler.debugerror = [&](const QString &text) {
        // "EParse " and three characters a dropped byte.
        FUZZ_CHECK(text.startsWith(QStringLiteral("EParse ")));
        FUZZ_CHECK((text.size() - 7) % 3 == 0 && text.size() > 7);
        dropped += (text.size() - 7) / 3;
    };

    qsizetype received = 0;
    while (input.remaining_bytes() > 0) {
        // Mostly small blocks, now and then one larger than the ring.
        const std::size_t length = input.ConsumeIntegralInRange<std::size_t>(0, 600);
        const std::string block = input.ConsumeBytesAsString(length);
        assembler.newrxdata(QByteArrayView(block.data(), qsizetype(block.size())));
        received += qsizetype(block.size());
        FUZZ_CHECK(assembler.waiting() < 18);
        FUZZ_CHECK(delivered + dropped + assembler.waiting() == received);
    }
    return 0;
}
