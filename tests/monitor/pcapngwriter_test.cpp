/*
 * Checks the bytes PcapngWriter writes against the pcapng layout: the section header, the
 * interface descriptions, and packet blocks with their padding, split time and direction flags. It
 * also checks the IPv4 and UDP headers the writer builds around datagram payloads. Single fields
 * are read at fixed offsets as little-endian words, while whole files are parsed back with
 * pcapngreader, so the layout is checked both ways. Interfaces are numbered from zero in the order
 * they are added, and a packet may only name an interface that has already been added.
 */
#include "monitor/pcapngwriter.h"

#include "tests/support/pcapngreader.h"

#include <QtEndian>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The caller must keep at + 4 within the array; nothing here checks the bounds.
quint32 little32(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

TEST(PcapngWriter, TheSectionHeaderIsLittleEndianAndNamesTheProgram)
{
    const PcapngWriter writer(u"vk-layout"_s);
    const QByteArray &file = writer.bytes();
    EXPECT_EQ(file.first(4), QByteArray::fromHex("0A0D0D0A"));
    EXPECT_EQ(file.mid(8, 4), QByteArray::fromHex("4D3C2B1A")) << "byte-order magic";
    EXPECT_EQ(file.mid(12, 4), QByteArray::fromHex("01000000")) << "version 1.0";
    EXPECT_EQ(file.mid(16, 8), QByteArray(8, '\xFF')) << "section length not given";
    // shb_userappl: code 4, 9 bytes, three bytes of padding, then the end of options.
    EXPECT_EQ(file.mid(24, 16), QByteArray::fromHex("04000900") + "vk-layout" + QByteArray(3, 0));
    // The header totals 48 bytes: 24 of fixed fields, 16 of the application option, 4 for the end
    // of options and 4 for the trailing length.
    EXPECT_EQ(file.mid(40, 4), QByteArray(4, 0));
    // The length at the start and at the end both equal the file's size, so a new writer holds
    // exactly this one block.
    EXPECT_EQ(little32(file, 4), quint32(file.size()));
    EXPECT_EQ(little32(file, file.size() - 4), quint32(file.size()));
}

TEST(PcapngWriter, AnInterfaceGivesItsLinkTypeSnapLengthNameAndMicroseconds)
{
    PcapngWriter writer(u"vk-layout"_s);
    EXPECT_EQ(writer.addInterface(PcapngWriter::linkTypeIpv4, 1528, u"network"_s), 0u);
    EXPECT_EQ(writer.addInterface(PcapngWriter::linkTypeUser0, 1500, u"RS-422"_s), 1u);
    const QList<pcapngreader::Block> blocks = pcapngreader::blocks(writer.bytes());
    ASSERT_EQ(blocks.size(), 3);
    // The constants' values are read back here: linkTypeIpv4 is 228 and linkTypeUser0 is 147.
    EXPECT_EQ(pcapngreader::linkTypes(writer.bytes()), (QList<quint16>{228, 147}));
    const QByteArray &network = blocks.at(1).body;
    EXPECT_EQ(blocks.at(1).type, 1u);
    // The body starts at the link type, so the snap length sits at offset 4 and the options begin
    // at 8.
    EXPECT_EQ(little32(network, 4), 1528u);
    const auto options = pcapngreader::options(network, 8);
    ASSERT_EQ(options.size(), 2);
    EXPECT_EQ(options.at(0), std::make_pair(quint16(2), QByteArray("network")));
    // Option 2 is the interface name, and option 9 holds the time resolution; a value of 6 means
    // ten to the minus sixth, that is microseconds.
    EXPECT_EQ(options.at(1), std::make_pair(quint16(9), QByteArray(1, 6)));
}

// Each case gives the data size, the original length, the time, the direction and the block length
// expected. For example, 5 bytes of data pad to 8, so the block is 32 + 8 + 12 = 52.
TEST(PcapngWriter, APacketBlockIsPaddedTo32BitsAndCarriesTimeLengthsAndDirection)
{
    const struct
    {
        qsizetype size;
        quint32 originalLength;
        qint64 time;
        PcapngWriter::Direction direction;
        quint32 blockLength;
    } cases[] = {
        // 32 bytes of block around the data, 12 of epb_flags and the end of options.
        {0, 0, 0, PcapngWriter::Direction::Inbound, 44},
        {1, 1, 1, PcapngWriter::Direction::Outbound, 48},
        {3, 3, 0x0001'2345'6789'ABCD, PcapngWriter::Direction::Inbound, 48},
        {4, 4, 1'797'216'127'123'456, PcapngWriter::Direction::Outbound, 48},
        {5, 300, 1'797'216'127'123'457, PcapngWriter::Direction::Outbound, 52},
        // No direction known: no option at all.
        {6, 6, 2, PcapngWriter::Direction::Unknown, 40},
        // An original length below the data's is taken as the data's.
        {7, 2, 3, PcapngWriter::Direction::Inbound, 52},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.size);
        PcapngWriter writer(u"vk-layout"_s);
        writer.addInterface(PcapngWriter::linkTypeUser0, 1500, u"RS-422"_s);
        const qsizetype before = writer.bytes().size();
        QByteArray data;
        for (qsizetype byte = 0; byte < testCase.size; ++byte)
            data.append(char(0xA0 + byte));
        writer.addPacket(0, testCase.time, data, testCase.originalLength, testCase.direction);

        const QByteArray block = writer.bytes().sliced(before);
        ASSERT_EQ(block.size(), qsizetype(testCase.blockLength));
        EXPECT_EQ(little32(block, 0), 6u);
        EXPECT_EQ(little32(block, 4), testCase.blockLength);
        EXPECT_EQ(little32(block, block.size() - 4), testCase.blockLength);
        // In the packet block, the interface id sits at offset 8 and the time at 12 and 16, high
        // word first. The third case splits into 0x00012345 and 0x6789ABCD.
        EXPECT_EQ(little32(block, 12), quint32(quint64(testCase.time) >> 32)) << "high word";
        EXPECT_EQ(little32(block, 16), quint32(quint64(testCase.time))) << "low word";

        const QList<pcapngreader::Packet> packets = pcapngreader::packets(writer.bytes());
        ASSERT_EQ(packets.size(), 1);
        EXPECT_EQ(packets.at(0).time, quint64(testCase.time));
        EXPECT_EQ(packets.at(0).data, data);
        EXPECT_EQ(packets.at(0).capturedLength, quint32(testCase.size));
        EXPECT_EQ(packets.at(0).originalLength,
                  std::max(testCase.originalLength, quint32(testCase.size)));
        if (testCase.direction == PcapngWriter::Direction::Unknown)
            EXPECT_FALSE(packets.at(0).flags.has_value());
        else
            EXPECT_EQ(packets.at(0).flags, std::optional(quint32(testCase.direction)));
    }
}

TEST(PcapngWriter, APacketOfAnInterfaceNotDescribedThrows)
{
    PcapngWriter writer(u"vk-layout"_s);
    // No interface exists yet, so even index 0 is out of range; after one addInterface call, 0 is
    // accepted and 1 still throws.
    EXPECT_THROW(writer.addPacket(0, 0, "V2", 2, PcapngWriter::Direction::Outbound),
                 std::out_of_range);
    writer.addInterface(PcapngWriter::linkTypeIpv4, 1528, u"network"_s);
    EXPECT_NO_THROW(writer.addPacket(0, 0, "V2", 2, PcapngWriter::Direction::Outbound));
    EXPECT_THROW(writer.addPacket(1, 0, "V2", 2, PcapngWriter::Direction::Outbound),
                 std::out_of_range);
}

TEST(PcapngWriter, TheIpv4ChecksumIsTheOnesComplementSum)
{
    const struct
    {
        const char *header;
        quint16 checksum;
    } cases[] = {
        // A header as sent from 192.168.0.1 to 192.168.0.199.
        {"450000730000400040110000c0a80001c0a800c7", 0xB861},
        // A sum that carries more than once.
        {"4500ffffffffffffffff0000ffffffffffffffff", 0xBAFF},
        {"4500001c000040004011000000000000ffffffff", 0x3AD2},
    };
    for (const auto &testCase : cases) {
        // In each header the checksum field, bytes 10 and 11, is zero, as it is when a checksum is
        // computed.
        const QByteArray header = QByteArray::fromHex(testCase.header);
        EXPECT_EQ(PcapngWriter::ipv4Checksum(header), testCase.checksum) << testCase.header;
    }
}

TEST(PcapngWriter, ADatagramGetsIpv4AndUdpHeadersWithItsAddressesPortsAndLengths)
{
    const struct
    {
        QByteArray payload;
        qsizetype payloadLength;
        quint16 ipLength;
        quint16 udpLength;
    } cases[] = {
        {"V2" + QByteArray::fromHex("C04A0A"), 5, 33, 13},
        {QByteArray(), 0, 28, 8},
        // The start of a longer datagram: the headers give its whole length.
        {QByteArray(1500, '\x3F'), 65507, 65535, 65515},
        {QByteArray(3, '\x3F'), 70000, 65535, 65515},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.payloadLength);
        const QByteArray packet = PcapngWriter::ipv4Udp(0x0A000001, 10008, 0xFFFFFFFF, 10004,
                                                        testCase.payload, testCase.payloadLength);
        // Only the given bytes follow the headers, however long payloadLength claims the datagram
        // is.
        ASSERT_EQ(packet.size(), PcapngWriter::ipv4UdpHeaderLength + testCase.payload.size());
        // 0x45 is IP version 4 with a five-word, 20-byte header, which is why the checksum below
        // covers exactly the first 20 bytes.
        EXPECT_EQ(quint8(packet.at(0)), 0x45);
        EXPECT_EQ(pcapngreader::bigEndian16(packet, 2), testCase.ipLength);
        EXPECT_EQ(quint8(packet.at(9)), 17) << "UDP";
        EXPECT_EQ(pcapngreader::bigEndian32(packet, 12), 0x0A000001u);
        EXPECT_EQ(pcapngreader::bigEndian32(packet, 16), 0xFFFFFFFFu);
        // A header with its checksum in place sums to all ones.
        EXPECT_EQ(PcapngWriter::ipv4Checksum(packet.first(20)), 0);
        // The filled-in checksum is never left at zero.
        EXPECT_NE(pcapngreader::bigEndian16(packet, 10), 0);
        EXPECT_EQ(pcapngreader::bigEndian16(packet, 20), 10008);
        EXPECT_EQ(pcapngreader::bigEndian16(packet, 22), 10004);
        EXPECT_EQ(pcapngreader::bigEndian16(packet, 24), testCase.udpLength);
        EXPECT_EQ(pcapngreader::bigEndian16(packet, 26), 0) << "no UDP checksum";
        EXPECT_EQ(packet.sliced(28), testCase.payload);
    }
}

} // namespace
