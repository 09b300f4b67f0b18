#include "app/firstpaintwatch.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

constexpr int fallbackMs = 300;

TEST(FirstPaintWatch, ReportsOnceAfterTheFirstPaintAndNotAgain)
{
    QWidget window;
    window.resize(200, 100);
    FirstPaintWatch watch(window, fallbackMs);
    QSignalSpy painted(&watch, &FirstPaintWatch::painted);
    window.show();
    ASSERT_TRUE(painted.wait(fallbackMs - 50)) << "reported by the paint, before the fallback";
    window.update();
    QTest::qWait(fallbackMs + 100);
    EXPECT_EQ(painted.count(), 1) << "neither a later paint nor the fallback reports again";
}

TEST(FirstPaintWatch, AWindowThatNeverPaintsIsReportedAfterTheFallback)
{
    QWidget window;
    FirstPaintWatch watch(window, fallbackMs);
    QSignalSpy painted(&watch, &FirstPaintWatch::painted);
    QElapsedTimer elapsed;
    elapsed.start();
    ASSERT_TRUE(painted.wait(fallbackMs * 10));
    EXPECT_GE(elapsed.elapsed(), fallbackMs - 20);
    EXPECT_EQ(painted.count(), 1);
}

} // namespace
