/*
 * Checks TimerHeartbeat's 50 ms default period, and that a 5 ms heartbeat calls its callback only
 * after start, at least three times within two seconds.
 */
#include "platform/timerheartbeat.h"

#include <QTest>

#include <gtest/gtest.h>

TEST(TimerHeartbeat, BeatsEveryPeriodOnceStarted)
{
    EXPECT_EQ(TimerHeartbeat::defaultPeriod, std::chrono::milliseconds(50));

    TimerHeartbeat heartbeat(std::chrono::milliseconds(5));
    int beats = 0;
    QTest::qWait(20);
    EXPECT_EQ(beats, 0) << "nothing beats before start";

    heartbeat.start([&beats] { ++beats; });
    EXPECT_TRUE(QTest::qWaitFor([&beats] { return beats >= 3; }, 2000));
}
