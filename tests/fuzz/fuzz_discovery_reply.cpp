// Feeds arbitrary datagrams to the parser of the units' discovery replies and checks
// what a device table row and a selection may rely on.
#include "network/discoveryreply.h"
#include "tests/fuzz/fuzzcheck.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView datagram(data, qsizetype(size));
    const std::optional<DiscoveryReply> reply =
        DiscoveryReply::parse(datagram, QStringLiteral("127.0.0.2"));
    // Only a "*ZRdev" keyword makes a reply.
    FUZZ_CHECK(!reply || QString::fromLatin1(datagram).trimmed().startsWith(
                             QStringLiteral("*ZRdev"), Qt::CaseInsensitive));
    if (!reply)
        return 0;
    FUZZ_CHECK(reply->connected == QStringLiteral("Yes") ||
               reply->connected == QStringLiteral("No"));
    FUZZ_CHECK(reply->ipAddress == QStringLiteral("127.0.0.2"));
    // However long the datagram, no field outgrows a table cell.
    for (const QString *field : {&reply->device, &reply->buildDate, &reply->unitName,
                                 &reply->format, &reply->macAddress, &reply->role, &reply->port})
        FUZZ_CHECK(field->size() <= 64);
    const int port = DiscoveryReply::linkPort(reply->port);
    FUZZ_CHECK(port >= 0 && port <= 0xFFFF);
    const QByteArray mac = DiscoveryReply::macBytes(reply->macAddress);
    FUZZ_CHECK(mac.size() <= (reply->macAddress.size() + 1) / 2);
    return 0;
}
