/*
 * Geometry the main window uses to stay reachable: a position checked after a user move, and a
 * stored rectangle fitted into the screen it was on.
 */
#include "app/mainwindowplacement.h"

#include <algorithm>

std::optional<QPoint> MainWindowPlacement::positionAfterMove(QPoint position, int screenCount,
                                                             int availableTop)
{
    if (position.y() <= 0)
        return std::nullopt;
    if (screenCount == 1 && position.y() < availableTop)
        position.setY(availableTop);
    return position;
}

QRect MainWindowPlacement::withinScreen(QRect stored, QRect available, QSize minimum)
{
    if (available.isEmpty())
        return stored;
    const QSize size = stored.size().boundedTo(available.size()).expandedTo(minimum);
    // QRect::right() is left + width - 1, hence the + 1: an area from x 0 that is 1920 wide lets a
    // 1200-wide window's left edge lie in 0..720; std::max keeps the clamp's bounds in order when
    // the minimum size is wider than the area.
    const int left = std::clamp(stored.left(), available.left(),
                                std::max(available.left(), available.right() + 1 - size.width()));
    const int top = std::clamp(stored.top(), available.top(),
                               std::max(available.top(), available.bottom() + 1 - size.height()));
    return {QPoint(left, top), size};
}

QRect MainWindowPlacement::screenArea(QPoint stored, const QList<QRect> &screens)
{
    for (const QRect &screen : screens) {
        if (screen.contains(stored))
            return screen;
    }
    return screens.isEmpty() ? QRect() : screens.constFirst();
}
