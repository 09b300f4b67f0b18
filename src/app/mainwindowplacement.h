#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

#include <optional>

// Where the main window goes after the user has moved it, and where a stored place
// puts it at start.
class MainWindowPlacement
{
public:
    // The position to keep (and store) after a move to `position`, or nothing when a
    // move to the top edge or above it is to be ignored. On a single screen the title
    // bar is kept out from under the menu bar.
    static std::optional<QPoint> positionAfterMove(QPoint position, int screenCount,
                                                   int availableTop);

    // A stored geometry made to fit the available screen area: no larger than it (nor
    // smaller than `minimum`), and moved inside it. An empty area leaves it as stored.
    static QRect withinScreen(QRect stored, QRect available, QSize minimum);

    // The available area of the screen a stored place was on: the one of `screens` (the
    // first is the primary screen) that holds its top left corner, or the primary screen
    // when that screen is gone. An empty rectangle when there is no screen.
    static QRect screenArea(QPoint stored, const QList<QRect> &screens);
};
