/*
 * Feeds byte blocks to a MessageAssembler and records what it hands to its parseinput and
 * debugerror callbacks. In these cases a message is accepted only when its last byte is the low
 * byte of the sum of the others. Rejected bytes are dropped one at a time and named together in a
 * single EParse report. Further checks cover split blocks, a block larger than the ring, bytes
 * left waiting, and what incmd keeps.
 */
#include "serial/messageassembler.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Appends the low byte of the sum of all bytes: DF, 52 and fifteen 07s sum to 0x19A, so 9A closes
// the longest message.
QByteArray withChecksum(QByteArray message)
{
    quint8 sum = 0;
    for (const char byte : std::as_const(message))
        sum = quint8(sum + quint8(byte));
    message.append(char(sum));
    return message;
}

// Records what the assembler delivers and reports.
class MessageAssemblerTest : public ::testing::Test
{
protected:
    MessageAssemblerTest()
    {
        assembler.parseinput = [this](const QByteArray &message) { delivered.append(message); };
        assembler.debugerror = [this](const QString &text) { errors.append(text); };
    }

    MessageAssembler assembler;
    QList<QByteArray> delivered;
    QStringList errors;
};

TEST_F(MessageAssemblerTest, CutsBlocksIntoCheckedMessages)
{
    const QByteArray ack = QByteArray::fromHex("100111");
    const QByteArray longest = withChecksum(QByteArray::fromHex("DF52") + QByteArray(15, '\x07'));
    const QByteArray cyclic = QByteArray::fromHex("001111");
    const struct
    {
        const char *what;
        QList<QByteArray> blocks;
        QList<QByteArray> delivered;
        QStringList errors;
    } cases[] = {
        {"n = 0 whole", {ack}, {ack}, {}},
        {"n = 15 whole", {longest}, {longest}, {}},
        {"split over two blocks", {longest.first(7), longest.sliced(7)}, {longest}, {}},
        {"two in one block, in order", {ack + cyclic}, {ack, cyclic}, {}},
        {"split byte by byte", {ack.first(1), ack.sliced(1, 1), ack.sliced(2)}, {ack}, {}},
        // 0x12 asks for five bytes: nothing happens until they are there.
        {"a stray byte waits for enough bytes", {QByteArray::fromHex("12") + ack.first(2)}, {}, {}},
        {"a stray byte is dropped once judged",
         {QByteArray::fromHex("12") + ack + cyclic},
         {ack, cyclic},
         {u"EParse 12 "_s}},
        {"two corrupted bytes in one report",
         {QByteArray::fromHex("1201") + ack + QByteArray::fromHex("000000000000")},
         {ack, QByteArray::fromHex("000000"), QByteArray::fromHex("000000")},
         {u"EParse 12 01 "_s}},
        {"a wrong checksum slides one byte at a time",
         {QByteArray::fromHex("100112") + ack + cyclic},
         {ack, cyclic},
         {u"EParse 10 01 12 "_s}},
        {"an empty block does nothing", {QByteArray()}, {}, {}},
    };
    // In the wrong-checksum case, 10 01 12 fails because 10+01 is 11. Start bytes are then dropped
    // one at a time until the real ack lines up, and all three dropped bytes are named in one
    // report.
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.what);
        // A new assembler per case keeps bytes that one case leaves waiting out of the next.
        // Copying the fixture's callbacks still lands the results in delivered and errors.
        MessageAssembler fresh;
        fresh.parseinput = assembler.parseinput;
        fresh.debugerror = assembler.debugerror;
        delivered.clear();
        errors.clear();
        for (const QByteArray &block : testCase.blocks)
            fresh.newrxdata(block);
        EXPECT_EQ(delivered, testCase.delivered);
        EXPECT_EQ(errors, testCase.errors);
    }
}

TEST_F(MessageAssemblerTest, LaterEntriesOfIncmdKeepBytesOfALongerMessage)
{
    const QByteArray five = withChecksum(QByteArray::fromHex("15AA0102030405"));
    const QByteArray one = withChecksum(QByteArray::fromHex("11BB09"));
    assembler.newrxdata(five + one);
    const auto &incmd = assembler.incmd();
    EXPECT_EQ(incmd[0], 0x11);
    EXPECT_EQ(incmd[3], one.at(3) & 0xFF);
    // Entries past the four bytes of the short message still hold bytes 4 to 7 of the longer one,
    // so incmd is overwritten only as far as the newest message reaches.
    for (int entry = 4; entry <= 7; ++entry)
        EXPECT_EQ(incmd[std::size_t(entry)], quint8(five.at(entry))) << entry;
}

TEST_F(MessageAssemblerTest, ABlockLargerThanTheRingLosesNoMessage)
{
    // An unfinished message waits; then far more than the ring holds arrives at once.
    const QByteArray ack = QByteArray::fromHex("100111");
    const QByteArray longest = withChecksum(QByteArray::fromHex("DF52") + QByteArray(15, '\x07'));
    assembler.newrxdata(longest.first(10));
    QByteArray block = longest.sliced(10);
    for (int message = 0; message < 300; ++message)
        block += message % 2 == 0 ? ack : longest;
    assembler.newrxdata(block);

    // The first delivery finishes the held message, and the 300 messages of the big block follow
    // in order.
    ASSERT_EQ(delivered.size(), 301);
    EXPECT_EQ(delivered.first(), longest);
    for (int message = 0; message < 300; ++message)
        EXPECT_EQ(delivered.at(message + 1), message % 2 == 0 ? ack : longest) << message;
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(assembler.waiting(), 0);
}

TEST_F(MessageAssemblerTest, BytesLeftWaitingComeBeforeTheNextOnes)
{
    const QByteArray ack = QByteArray::fromHex("100111");
    assembler.newrxdata(ack.first(2));
    // Two bytes of the ack wait unjudged; the next block's first byte completes them before its
    // own ack is read.
    EXPECT_EQ(assembler.waiting(), 2);
    assembler.newrxdata(ack.sliced(2) + ack);
    EXPECT_EQ(delivered, (QList<QByteArray>{ack, ack}));
}

} // namespace
