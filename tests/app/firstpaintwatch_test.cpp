#include "app/firstpaintwatch.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

constexpr int fallbackMs = 300;

class PaintEater final : public QObject
{
protected:
    bool eventFilter(QObject *, QEvent *event) override { return event->type() == QEvent::Paint; }
};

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

// Under a profiler the first paint of a shown window can take many times the fallback:
// what waits for it must not start before it.
TEST(FirstPaintWatch, AShownWindowSlowToPaintIsWaitedForBeyondTheFallback)
{
    constexpr int shortFallbackMs = 40;
    QWidget window;
    window.resize(200, 100);
    FirstPaintWatch watch(window, shortFallbackMs);
    // Shown, but its paints never reach the watch: a paint still on its way. A filter
    // installed later sees each event first.
    PaintEater eater;
    window.installEventFilter(&eater);
    window.show();
    QSignalSpy painted(&watch, &FirstPaintWatch::painted);
    QElapsedTimer elapsed;
    elapsed.start();
    ASSERT_TRUE(painted.wait(shortFallbackMs * FirstPaintWatch::patienceFactor * 10));
    EXPECT_GE(elapsed.elapsed(), shortFallbackMs * (FirstPaintWatch::patienceFactor - 1));
    EXPECT_EQ(painted.count(), 1);
}

} // namespace
