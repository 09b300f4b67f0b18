/*
 * Checks the link socket's framing. linkdatagram::wrap puts "V2" before an outgoing message.
 * linkdatagram::message takes the bytes after a "V2" or "v2" prefix, at most twenty of them. It
 * gives no message when the prefix is different or incomplete.
 */
#include "network/linkdatagram.h"

#include <gtest/gtest.h>

namespace {

TEST(LinkDatagram, GoesOutWithACapitalPrefix)
{
    EXPECT_EQ(linkdatagram::wrap(QByteArray::fromHex("C04A0A")),
              QByteArray("V2") + QByteArray::fromHex("C04A0A"));
}

TEST(LinkDatagram, ComesInWithAPrefixInAnyCaseAndAtMostTwentyBytes)
{
    // Twenty-five bytes show the cut to the first twenty.
    const QByteArray twentyFive(25, '\x11');
    const struct
    {
        QByteArray datagram;
        std::optional<QByteArray> message;
    } cases[] = {
        {QByteArray("V2") + QByteArray::fromHex("100111"), QByteArray::fromHex("100111")},
        {QByteArray("v2") + QByteArray::fromHex("100111"), QByteArray::fromHex("100111")},
        {QByteArray("V2") + twentyFive, twentyFive.first(20)},
        {QByteArray("V2"), QByteArray()},
        {QByteArray("V3") + QByteArray::fromHex("100111"), std::nullopt},
        {QByteArray("2V"), std::nullopt},
        {QByteArray("V"), std::nullopt},
        {QByteArray(), std::nullopt},
    };
    // A bare prefix gives an empty message, which differs from std::nullopt.
    for (const auto &testCase : cases)
        EXPECT_EQ(linkdatagram::message(testCase.datagram), testCase.message)
            << testCase.datagram.toHex().toStdString();
}

} // namespace
