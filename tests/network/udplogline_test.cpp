/*
 * Checks the text that udplogline builds for the log: one line per datagram, and one per socket
 * error. A datagram line is the label, a unit tag, the port in hex, the sender's address and then
 * the payload. The tag is "-M" when the address is the master's and "-S" when it is the slave's. A
 * payload that begins with "V" or "v" is shown as "V2" followed by spaced hex bytes, and other
 * payloads are shown as text.
 */
#include "network/udplogline.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(UdpLogLine, ShowsLabelUnitPortAddressAndPayload)
{
    // Both master and slave are passed in every case, so each expected tag depends only on which
    // of them the case's address matches.
    const QString master = u"127.0.0.2"_s;
    const QString slave = u"127.0.0.3"_s;
    const struct
    {
        QString label;
        QByteArray data;
        QString address;
        quint16 port;
        QString line;
    } cases[] = {
        {u"UDP1 Tx"_s, "@ZRdev", u"255.255.255.255"_s, 10004,
         u"UDP1 Tx : 2714 255.255.255.255@ZRdev"_s},
        {u"UDP_rs422 M Tx"_s, QByteArray("V2") + QByteArray::fromHex("C04A0A"), master, 10006,
         u"UDP_rs422 M Tx-M : 2716 127.0.0.2V2 C0 4A 0A "_s},
        {u"UDP_rs422 Rx"_s, QByteArray("v2") + QByteArray::fromHex("100111"), slave, 0x2716,
         u"UDP_rs422 Rx-S : 2716 127.0.0.3V2 10 01 11 "_s},
        {u"udp1 Rx"_s, "*ZRdev,VK-2", u"127.0.0.9"_s, 10004,
         u"udp1 Rx : 2714 127.0.0.9*ZRdev,VK-2"_s},
        {u"UDP_rs422 Rx"_s, "V", master, 1, u"UDP_rs422 Rx-M : 1 127.0.0.2V"_s},
    };
    for (const auto &testCase : cases)
        EXPECT_EQ(udplogline::datagram(testCase.label, testCase.data, testCase.address,
                                       testCase.port, master, slave),
                  testCase.line);
    // With an empty address and empty master and slave, the empty strings do not count as a match
    // and no tag is added.
    EXPECT_EQ(udplogline::datagram(u"UDP1 Tx"_s, "x", QString(), 4, QString(), QString()),
              u"UDP1 Tx : 4 x"_s)
        << "no unit selected: no tag, even for an empty address";
}

TEST(UdpLogLine, ADatagramIsShownWholeUpTo256BytesAndALongerOneCutWithItsLength)
{
    const QString head = u"UDP_rs422 Rx : 2716 127.0.0.9"_s;
    // A unit's discovery reply as it comes, its link port last.
    const QByteArray reply =
        "*ZRdev,VK-2,build:2026-11-30,Stage-Left,5.1,mac:00 1B 2C 3D 4E 5F,M,1,port:2716";
    // The reply is longer than 64 bytes, so its appearing whole shows that the cut comes later
    // than 64 bytes.
    ASSERT_GT(reply.size(), 64);
    // Together with "V2" this makes 65507 bytes, the largest IPv4 UDP payload. The line counts
    // only the 65505 bytes after "V2", and its 256 shown bytes are C0, 4A and 254 × 3F.
    const QByteArray largest = QByteArray::fromHex("C04A") + QByteArray(65503, '\x3F');
    const struct
    {
        QByteArray data;
        QString payload;
    } cases[] = {
        {reply, QString::fromLatin1(reply)},
        {"V2" + QByteArray(256, '\x3F'), u"V2 "_s + u"3F "_s.repeated(256)},
        {"V2" + QByteArray(257, '\x3F'), u"V2 "_s + u"3F "_s.repeated(256) + u"\u2026 257 bytes"_s},
        {"V2" + largest, u"V2 C0 4A "_s + u"3F "_s.repeated(254) + u"\u2026 65505 bytes"_s},
        {QByteArray(256, 'x'), u"x"_s.repeated(256)},
        {reply + QByteArray(300 - reply.size(), 'x'),
         QString::fromLatin1(reply) + u"x"_s.repeated(256 - reply.size()) + u" \u2026 300 bytes"_s},
        {QByteArray(65507, 'x'), u"x"_s.repeated(256) + u" \u2026 65507 bytes"_s},
    };
    for (const auto &testCase : cases) {
        const QString line = udplogline::datagram(u"UDP_rs422 Rx"_s, testCase.data, u"127.0.0.9"_s,
                                                  10006, QString(), QString());
        EXPECT_EQ(line, head + testCase.payload) << testCase.data.size();
        // This is the longest line possible: "V2 " is 3 characters, 256 hex bytes take 3 each, and
        // " … 65507 bytes" is 14.
        EXPECT_LE(line.size(), head.size() + 3 + 3 * qsizetype(256) + 14);
    }
}

TEST(UdpLogLine, SocketErrorsCarryTheirCodeAndText)
{
    EXPECT_EQ(udplogline::error(u"UDP1 Error: "_s, QAbstractSocket::AddressInUseError),
              u"UDP1 Error: 105 - Port in Use"_s);
    EXPECT_EQ(udplogline::error(u"UDP_rs422 Error: "_s, QAbstractSocket::NetworkError),
              u"UDP_rs422 Error: 65 - Select Different Network"_s);
    EXPECT_EQ(udplogline::error(u"UDP1 Error: "_s, QAbstractSocket::TemporaryError),
              u"UDP1 Error: 0 - Unknown Error"_s);
    // Codes other than the ones above also have their own text rather than the fallback.
    for (const int code : {100, 102, 106, 107, 108})
        EXPECT_NE(udplogline::errorText(code), u"Unknown Error"_s) << code;
}

} // namespace
