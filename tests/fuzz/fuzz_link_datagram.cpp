// Feeds arbitrary datagrams to the link's receive cut and checks the prefix rule, the
// 20-byte limit and the round trip with what goes out.
#include "fuzzcheck.h"
#include "linkdatagram.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView datagram(data, qsizetype(size));
    const std::optional<QByteArray> message = linkdatagram::message(datagram);
    const bool prefixed = size >= 2 && (data[0] == 'V' || data[0] == 'v') && data[1] == '2';
    FUZZ_CHECK(bool(message) == prefixed);
    if (!message)
        return 0;
    FUZZ_CHECK(message->size() ==
               std::min<qsizetype>(linkdatagram::maxMessageBytes, qsizetype(size) - 2));
    FUZZ_CHECK(*message == datagram.sliced(2, message->size()));
    const QByteArray sent = linkdatagram::wrap(*message);
    FUZZ_CHECK(sent.startsWith("V2"));
    FUZZ_CHECK(linkdatagram::message(sent) == *message);
    return 0;
}
