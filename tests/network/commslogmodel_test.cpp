/*
 * Checks CommsLogModel, a list model that queues added lines and inserts them newest first in one
 * batch when the event loop runs or flush() is called. lines() sees queued lines at once, while
 * rowCount() and line() see only the inserted rows.
 */
#include "network/commslogmodel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

TEST(CommsLogModel, NewestLineOnTopAndABurstBecomesRowsTogether)
{
    CommsLogModel log;
    QSignalSpy inserted(&log, &QAbstractItemModel::rowsInserted);
    log.addLine(u"first"_s);
    log.addLine(u"second"_s);
    log.addLine(u"third"_s);
    // The added lines are only queued: there are no rows yet, though lines() already lists them
    // newest first.
    EXPECT_EQ(log.rowCount(), 0);
    EXPECT_EQ(log.lines(), (QStringList{u"third"_s, u"second"_s, u"first"_s}));

    QCoreApplication::processEvents();
    // The three lines arrive in a single rowsInserted.
    EXPECT_EQ(inserted.size(), 1);
    ASSERT_EQ(log.rowCount(), 3);
    EXPECT_EQ(log.data(log.index(0)).toString(), u"third"_s);
    EXPECT_EQ(log.line(2), u"first"_s);
    EXPECT_THROW(log.line(3), std::out_of_range);
}

TEST(CommsLogModel, ClearTakesWaitingLinesToo)
{
    CommsLogModel log;
    log.addLine(u"shown"_s);
    log.flush();
    log.addLine(u"waiting"_s);
    // clear() drops the queued line too, so the event loop has nothing to insert.
    log.clear();
    QCoreApplication::processEvents();
    EXPECT_EQ(log.rowCount(), 0);
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(CommsLogModel, TheOldestLinesGoPastTheCap)
{
    CommsLogModel log;
    // Five lines more than maxLines are added, so the five oldest (0 to 4) go and the last row
    // holds 5.
    for (int line = 0; line < CommsLogModel::maxLines + 5; ++line)
        log.addLine(QString::number(line));
    log.flush();
    ASSERT_EQ(log.rowCount(), CommsLogModel::maxLines);
    EXPECT_EQ(log.line(0), QString::number(CommsLogModel::maxLines + 4));
    EXPECT_EQ(log.line(CommsLogModel::maxLines - 1), u"5"_s);
}
