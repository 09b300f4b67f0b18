/*
 * Table-driven checks of the MainWindowPlacement helpers. positionAfterMove either corrects a
 * moved window position or returns nothing, depending on the screen count and the available top.
 * screenArea picks the screen rectangle for a stored top-left, and withinScreen clamps a stored
 * rectangle into an area. The last test feeds screenArea's result straight into withinScreen.
 */
#include "app/mainwindowplacement.h"

#include <gtest/gtest.h>

// With one screen whose available area starts at 25, y 10 is pushed down to 25, while y 0 and -40
// yield no position. With two screens, y 10 comes back unchanged.
TEST(MainWindowPlacement, KeepsTheTitleBarBelowTheMenuBarOnOneScreen)
{
    const struct
    {
        QPoint moved;
        int screens;
        int availableTop;
        std::optional<QPoint> kept;
    } cases[] = {
        {{100, 0}, 1, 25, std::nullopt},       {{100, -40}, 1, 25, std::nullopt},
        {{100, 10}, 1, 25, QPoint(100, 25)},   {{100, 25}, 1, 25, QPoint(100, 25)},
        {{-50, 300}, 1, 25, QPoint(-50, 300)}, {{100, 10}, 2, 25, QPoint(100, 10)},
    };
    for (const auto &testCase : cases)
        EXPECT_EQ(MainWindowPlacement::positionAfterMove(testCase.moved, testCase.screens,
                                                         testCase.availableTop),
                  testCase.kept)
            << testCase.moved.x() << ',' << testCase.moved.y() << " on " << testCase.screens;
}

TEST(MainWindowPlacement, AStoredPlaceIsKeptWithinTheScreen)
{
    // The stored (1800, 900) 1201x421 would overrun the screen, so it moves to x 1920 − 1201 = 719
    // and y 1080 − 421 = 659, keeping its size.
    const QRect screen(0, 25, 1920, 1055);
    const QSize minimum(64, 64);
    const struct
    {
        QRect stored;
        QRect kept;
    } cases[] = {
        {{100, 30, 1201, 421}, {100, 30, 1201, 421}},
        {{100, 30, 100000, 100000}, {0, 25, 1920, 1055}},
        {{1800, 900, 1201, 421}, {719, 659, 1201, 421}},
        {{-5000, -5000, 800, 600}, {0, 25, 800, 600}},
        {{10, 40, 1, 1}, {10, 40, 64, 64}},
        {{2147483000, 30, 500, 400}, {1420, 30, 500, 400}},
    };
    // An x near the int maximum must still land at 1920 − 500 = 1420, and a 1x1 size grows to the
    // 64x64 minimum.
    for (const auto &testCase : cases)
        EXPECT_EQ(MainWindowPlacement::withinScreen(testCase.stored, screen, minimum),
                  testCase.kept)
            << testCase.stored.x() << ',' << testCase.stored.y() << ' ' << testCase.stored.width()
            << 'x' << testCase.stored.height();
    EXPECT_EQ(MainWindowPlacement::withinScreen({5, 6, 7, 8}, QRect(), minimum), QRect(5, 6, 7, 8));
}

TEST(MainWindowPlacement, AWindowGoesBackToTheScreenItWasOn)
{
    // The primary screen, and a second one to its right that stands higher.
    const QRect primary(0, 25, 1920, 1055);
    const QRect second(1920, -200, 2560, 1440);
    const QSize minimum(64, 64);
    const struct
    {
        const char *what;
        QList<QRect> screens;
        QRect stored;
        QRect kept;
    } cases[] = {
        {"on the second screen",
         {primary, second},
         {2500, -100, 1200, 800},
         {2500, -100, 1200, 800}},
        {"on the second screen, larger than the primary",
         {primary, second},
         {2000, 0, 2400, 1200},
         {2000, 0, 2400, 1200}},
        {"on a second screen that has gone",
         {primary},
         {2500, 300, 1200, 800},
         {720, 280, 1200, 800}},
        {"on no screen at all", {primary, second}, {-3000, 300, 800, 600}, {0, 300, 800, 600}},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.what);
        // When no listed screen holds the top-left, the first one is used: (2500, 300) becomes
        // 1920 − 1200 = 720 and 1080 − 800 = 280.
        const QRect area =
            MainWindowPlacement::screenArea(testCase.stored.topLeft(), testCase.screens);
        EXPECT_EQ(MainWindowPlacement::withinScreen(testCase.stored, area, minimum), testCase.kept);
    }
    // With no screens the area is empty, which withinScreen then leaves alone.
    EXPECT_EQ(MainWindowPlacement::screenArea({10, 10}, {}), QRect());
}
