/*
 * Checks how a discovery reply datagram becomes a device table row. DiscoveryReply::parse splits
 * the comma-separated text into fields and takes the sender's address from its second argument.
 * The static linkPort and macBytes then turn the port text into a number and the MAC text into six
 * bytes. The cases pin down what passes as a reply, how prefixed and overlong fields are read, and
 * which port and MAC texts are refused.
 */
#include "network/discoveryreply.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The leading space and the small "zr" are still accepted. After the header the fields are device,
// build, unit name, format, MAC, role, connected flag and port. Build, MAC and port are read after
// their colon.
const QByteArray masterReply =
    " *zrDEV ,VK-2,build:2026-11-30,Stage1,5.1,mac:00 1B 2C 3D 4E 5F,m,1,port:2716";

TEST(DiscoveryReply, FillsTheRowFromTheFieldsAndTheSource)
{
    const std::optional<DiscoveryReply> reply = DiscoveryReply::parse(masterReply, u"127.0.0.2"_s);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->device, u"VK-2"_s);
    EXPECT_EQ(reply->buildDate, u"2026-11-30"_s);
    EXPECT_EQ(reply->unitName, u"Stage1"_s);
    EXPECT_EQ(reply->format, u"5.1"_s);
    EXPECT_EQ(reply->macAddress, u"00 1B 2C 3D 4E 5F"_s);
    EXPECT_EQ(reply->role, u"m"_s);
    EXPECT_TRUE(reply->isMaster()) << "a role of \"m\" is a master";
    // The connected field "1" is shown as "Yes".
    EXPECT_EQ(reply->connected, u"Yes"_s);
    EXPECT_EQ(reply->port, u"2716"_s);
    EXPECT_EQ(reply->ipAddress, u"127.0.0.2"_s);
    // The port text is read as hexadecimal: 0x2716 is 10006.
    EXPECT_EQ(DiscoveryReply::linkPort(reply->port), 10006);
    // The spaced pairs become the six raw bytes.
    EXPECT_EQ(DiscoveryReply::macBytes(reply->macAddress), QByteArray::fromHex("001B2C3D4E5F"));
}

TEST(DiscoveryReply, MalformedRepliesAreTakenAsTheyCome)
{
    // The first three datagrams are not discovery replies. A bare "*ZRdev" parses with every field
    // empty and "No" for connected.
    const struct
    {
        QByteArray datagram;
        bool parsed;
        QString buildDate;
        QString mac;
        QString port;
        bool master;
        QString connected;
    } cases[] = {
        {"*ZRgetzrc,1,2,3", false, {}, {}, {}, false, {}},
        {"@ZRdev", false, {}, {}, {}, false, {}},
        {"", false, {}, {}, {}, false, {}},
        {"*ZRdev", true, {}, {}, {}, false, u"No"_s},
        {"*ZRdev,VK-1,2026-01-01,U,0,001122334455,S,0,2716", true, {}, {}, {}, false, u"No"_s},
        {"*ZRdev,VK-1,b:d:e,U,0,mac:00:11,M,1,port: 27 16 ", true, u"d:e"_s, u"00:11"_s,
         u" 27 16 "_s, true, u"Yes"_s},
    };
    // Without a colon, build, MAC and port come out empty. With one, everything after the first
    // colon is kept, so "b:d:e" gives "d:e" and " 27 16 " keeps its spaces. "M" counts as master
    // in either case.
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.datagram.toStdString());
        const std::optional<DiscoveryReply> reply =
            DiscoveryReply::parse(testCase.datagram, u"127.0.0.9"_s);
        // A wrong parse outcome ends the test, since the field checks below need a reply.
        ASSERT_EQ(bool(reply), testCase.parsed);
        if (!reply)
            continue;
        EXPECT_EQ(reply->buildDate, testCase.buildDate);
        EXPECT_EQ(reply->macAddress, testCase.mac);
        EXPECT_EQ(reply->port, testCase.port);
        EXPECT_EQ(reply->isMaster(), testCase.master);
        EXPECT_EQ(reply->connected, testCase.connected);
    }
}

TEST(DiscoveryReply, AFieldIsCutToSixtyFourCharactersAndTheOthersStayAsSent)
{
    const std::optional<DiscoveryReply> normal = DiscoveryReply::parse(masterReply, u"127.0.0.2"_s);
    ASSERT_TRUE(normal);
    using Member = QString DiscoveryReply::*;
    const struct
    {
        int field;
        QString prefix;
        Member member;
    } cases[] = {
        {1, {}, &DiscoveryReply::device},
        {2, u"build:"_s, &DiscoveryReply::buildDate},
        {3, {}, &DiscoveryReply::unitName},
        {4, {}, &DiscoveryReply::format},
        {5, u"mac:"_s, &DiscoveryReply::macAddress},
        {6, {}, &DiscoveryReply::role},
        {8, u"port:"_s, &DiscoveryReply::port},
    };
    // Each case replaces one field with its prefix and 10000 characters, leaving the other fields
    // of masterReply as sent.
    const QString longText = u"N"_s.repeated(10000);
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.field);
        QStringList fields = QString::fromLatin1(masterReply).split(u',');
        fields[testCase.field] = testCase.prefix + longText;
        const std::optional<DiscoveryReply> reply =
            DiscoveryReply::parse(fields.join(u',').toLatin1(), u"127.0.0.2"_s);
        ASSERT_TRUE(reply);
        // The pointer to member picks out the field under test.
        const QString &cut = (*reply).*testCase.member;
        EXPECT_FALSE(cut.isEmpty());
        EXPECT_LE(cut.size(), 64);
        // The cut text is a leading part of the long run, so the prefix was removed before the cut
        // to 64.
        EXPECT_TRUE(longText.startsWith(cut));
        for (const auto &other : cases) {
            if (other.member != testCase.member) {
                EXPECT_EQ((*reply).*other.member, (*normal).*other.member) << other.field;
            }
        }
        // The connected flag is not among the cases but must be unchanged too.
        EXPECT_EQ(reply->connected, normal->connected);
    }

    // A plain unit name of 10000 'N' characters comes back as exactly 64 of them.
    QByteArray named = masterReply;
    named.replace("Stage1", QByteArray(10000, 'N'));
    EXPECT_EQ(DiscoveryReply::parse(named, u"127.0.0.2"_s)->unitName, u"N"_s.repeated(64));
}

TEST(DiscoveryReply, PortsAndMacBytesAreReadFromTheirDigits)
{
    const struct
    {
        QString port;
        int number;
    } ports[] = {{u"2716"_s, 10006}, {u"ffff"_s, 65535}, {u"10000"_s, 0},
                 {u"xyz"_s, 0},      {QString(), 0},     {u"27g6"_s, 0x27}};
    // "ffff" is the largest value that fits 16 bits. "10000" is 65536, too large, and gives 0, as
    // do "xyz" and empty text. "27g6" stops at the first non-hex digit and gives 0x27.
    for (const auto &port : ports)
        EXPECT_EQ(DiscoveryReply::linkPort(port.port), port.number) << port.port.toStdString();

    EXPECT_EQ(DiscoveryReply::macBytes(u"001b2c3d4e5f"_s), QByteArray::fromHex("001B2C3D4E5F"));
    // Spaces around and between the pairs are allowed, and small letters are read like capitals.
    EXPECT_EQ(DiscoveryReply::macBytes(u" 00 1B 2c 3D 4e 5F "_s),
              QByteArray::fromHex("001B2C3D4E5F"));
    // Anything but six pairs gives no MAC address: a command to it would be misaligned.
    for (const QString &text : {u" 00 1B 2C "_s, u"00:1B:2C:3D:4E:5F"_s, u"001B2C3D4E5F60"_s,
                                u"0 01B2C3D4E5F"_s, u"00 1B 2C 3D 4E 5G"_s, QString()})
        EXPECT_TRUE(DiscoveryReply::macBytes(text).isEmpty()) << text.toStdString();
}

} // namespace
