/*
 * Checks three v2sr helpers: appendsum framing a message with its byte sum, configurationWrite
 * returning messages already framed that way, and getbyte taking one hex pair off the front of a
 * string.
 */
#include "protocol/deviceprotocol.h"
#include "protocol/v2sr.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Only the low byte of the sum is kept: C0 plus 4A is 0x10A, so 0A is appended, and FF plus FF is
// 0x1FE, so FE.
TEST(V2sr, AppendsumAddsTheSumModulo256)
{
    const struct
    {
        QByteArray message;
        QByteArray framed;
    } cases[] = {
        {QByteArray::fromHex("C04A"), QByteArray::fromHex("C04A0A")},
        {QByteArray::fromHex("03B1021801"), QByteArray::fromHex("03B1021801CF")},
        {QByteArray(), QByteArray::fromHex("00")},
        {QByteArray::fromHex("FFFF"), QByteArray::fromHex("FFFFFE")},
        {QByteArray::fromHex("00000000"), QByteArray::fromHex("0000000000")},
    };
    // Each const case is copied so appendsum can change it in place, and input keeps the unframed
    // bytes for the failure text.
    for (auto testCase : cases) {
        const QByteArray input = testCase.message;
        v2sr::appendsum(testCase.message);
        EXPECT_EQ(testCase.message, testCase.framed) << input.toHex().toStdString();
    }
}

TEST(V2sr, ConfigurationWriteIsFramed)
{
    EXPECT_EQ(DeviceProtocol::configurationWrite(2, 24, 0), QByteArray::fromHex("03B1021800CE"));
    // Only the fourth byte and the sum move: 03+B1+02+18+01 is 0xCF, one above the CE of the first
    // write.
    EXPECT_EQ(DeviceProtocol::configurationWrite(2, 24, 1), QByteArray::fromHex("03B1021801CF"));
}

TEST(V2sr, GetbyteReadsOneHexPair)
{
    const struct
    {
        QString text;
        quint8 value;
        QString rest;
    } cases[] = {
        {u"0A 1B"_s, 0x0A, u"1B"_s},  {u"ff"_s, 0xFF, QString()},  {QString(), 0, QString()},
        {u"zz 12"_s, 0, u"12"_s},     {u"4g 12"_s, 0x04, u"12"_s}, {u" 7 08"_s, 0x07, u"08"_s},
        {u"00:1b"_s, 0x00, u":1b"_s},
    };
    // In these cases two characters are read as far as they are hex, then one space after them is
    // dropped: "4g 12" gives 04 and leaves "12", while "00:1b" keeps its colon.
    for (const auto &testCase : cases) {
        QString text = testCase.text;
        EXPECT_EQ(v2sr::getbyte(text), testCase.value) << testCase.text.toStdString();
        EXPECT_EQ(text, testCase.rest) << testCase.text.toStdString();
    }
}
