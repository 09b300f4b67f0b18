#include "app/mainwindowplacement.h"

#include <gtest/gtest.h>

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
    for (const auto &testCase : cases)
        EXPECT_EQ(MainWindowPlacement::withinScreen(testCase.stored, screen, minimum),
                  testCase.kept)
            << testCase.stored.x() << ',' << testCase.stored.y() << ' ' << testCase.stored.width()
            << 'x' << testCase.stored.height();
    EXPECT_EQ(MainWindowPlacement::withinScreen({5, 6, 7, 8}, QRect(), minimum), QRect(5, 6, 7, 8));
}
