/*
 * Checks that ReplyWaits starts with both counters at zero, reports a reply awaited once either
 * one is armed, and that clear returns both to zero.
 */
#include "replywaits.h"

#include <gtest/gtest.h>

TEST(ReplyWaits, EitherUnitsWaitMeansAReplyIsAwaited)
{
    ReplyWaits waits;
    EXPECT_EQ(waits.waitack(), 0);
    EXPECT_EQ(waits.waitack2(), 0);
    EXPECT_FALSE(waits.replyAwaited());

    waits.setWaitack2(ReplyWaits::armed);
    EXPECT_TRUE(waits.replyAwaited());
    waits.setWaitack(ReplyWaits::armed);
    EXPECT_EQ(waits.waitack() + waits.waitack2(), 20);

    waits.clear();
    EXPECT_FALSE(waits.replyAwaited());
    EXPECT_EQ(waits.waitack(), 0);
    EXPECT_EQ(waits.waitack2(), 0);
}
