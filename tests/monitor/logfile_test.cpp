/*
 * Tests the timed lines of both log models and logfile::save. Each line must carry a stamp of
 * logtime::stampLength characters and two spaces before its text. The stamps must lie within the
 * time around the adds, with the lines oldest first. The communications log must keep each time
 * with its own line when it drops its oldest lines. The fixture then drives logfile::save through
 * scripted dialog answers and checks the bytes written, the suffix added to a bare name, a cancel,
 * and a folder standing where the file should go.
 */
#include "monitor/logfile.h"
#include "monitor/logtime.h"
#include "monitor/trafficlogmodel.h"
#include "network/commslogmodel.h"
#include "tests/support/scripteddialogs.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The time before each line, read back.
qint64 stampOf(const QString &line)
{
    // Parses the stamp to the millisecond and returns milliseconds since the epoch, the same unit
    // that logtime::now is compared in.
    const QDateTime time =
        QDateTime::fromString(line.left(logtime::stampLength), u"yyyy-MM-dd hh:mm:ss.zzz"_s);
    EXPECT_TRUE(time.isValid()) << qPrintable(line);
    EXPECT_EQ(line.mid(logtime::stampLength, 2), u"  "_s) << qPrintable(line);
    return time.toMSecsSinceEpoch();
}

TEST(LogTimes, BothLogsGiveEveryLineOldestFirstAfterTheTimeItCame)
{
    const qint64 before = logtime::now();
    TrafficLogModel traffic;
    traffic.addLine(QByteArray::fromHex("C04A0A"));
    traffic.addLine(QByteArray::fromHex("D14A011C"), u"Rx-"_s);
    CommsLogModel comms;
    comms.addLine(u"UDP1 connected to 10.0.0.1-10008"_s);
    comms.addLine(u"Data Received"_s);
    const qint64 after = logtime::now();

    // Lines not yet made rows count too: a save must not lose the last burst.
    const QStringList trafficLines = traffic.timedLines();
    ASSERT_EQ(trafficLines.size(), 2);
    EXPECT_TRUE(trafficLines.at(0).endsWith(u"  C0 4A 0A "_s)) << qPrintable(trafficLines.at(0));
    EXPECT_TRUE(trafficLines.at(1).endsWith(u"  Rx-D1 4A 01 1C "_s));
    const QStringList commsLines = comms.timedLines();
    ASSERT_EQ(commsLines.size(), 2);
    EXPECT_TRUE(commsLines.at(0).endsWith(u"  UDP1 connected to 10.0.0.1-10008"_s));
    EXPECT_TRUE(commsLines.at(1).endsWith(u"  Data Received"_s));
    for (const QString &line : trafficLines + commsLines) {
        // To the millisecond, so the stamp may round down below `before` by nothing.
        EXPECT_GE(stampOf(line), before);
        EXPECT_LE(stampOf(line), after);
    }
}

TEST(LogTimes, TheCommunicationsLogKeepsEachTimeWithItsLineWhenTheOldestGo)
{
    CommsLogModel comms;
    // Adding five lines past the limit and flushing drops the five oldest, "0" to "4", so the
    // first line kept reads 5 and the last reads maxLines + 4.
    for (int line = 0; line < CommsLogModel::maxLines + 5; ++line)
        comms.addLine(QString::number(line));
    comms.flush();
    const QStringList lines = comms.timedLines();
    ASSERT_EQ(lines.size(), CommsLogModel::maxLines);
    EXPECT_TRUE(lines.first().endsWith(u"  5"_s)) << qPrintable(lines.first());
    EXPECT_TRUE(lines.last().endsWith(u"  %1"_s.arg(CommsLogModel::maxLines + 4)));
    // Clearing removes the stored times as well, so nothing timed is left over.
    comms.clear();
    EXPECT_TRUE(comms.timedLines().isEmpty());
}

class LogFileTest : public ::testing::Test
{
protected:
    QTemporaryDir folder;
    ScriptedDialogs dialogs;
    const FileDialogRequest request{u"Save the log"_s, u"log.txt"_s, folder.path(),
                                    u"Text (*.txt)"_s};
    const QStringList lines{u"2026-12-14 03:42:07.123  C0 4A 0A "_s,
                            u"2026-12-14 03:42:07.170  Rx-D1 4A 01 1C \u00e9"_s};
};

TEST_F(LogFileTest, TheLinesGoToTheChosenFileAsUtf8OneALine)
{
    // A bare name with no suffix is answered, so the file is expected at "session.txt".
    dialogs.fileAnswers = {QDir(folder.path()).filePath(u"session"_s)};
    ASSERT_TRUE(logfile::save(dialogs, request, lines));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    QFile file(QDir(folder.path()).filePath(u"session.txt"_s));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "a name without a suffix gets .txt";
    // Each line ends with a newline, the last included, and the é is written as its two UTF-8
    // bytes.
    EXPECT_EQ(file.readAll(), lines.join(u'\n').toUtf8() + '\n');
    ASSERT_EQ(dialogs.saveRequests.size(), 1);
    EXPECT_EQ(dialogs.saveRequests.first().suggestedName, u"log.txt"_s);
}

TEST_F(LogFileTest, ACancelledDialogWritesNothingAndAFileThatCannotBeWrittenSaysWhy)
{
    // With no file answer scripted, the dialog counts as cancelled: the save returns false, shows
    // no message and creates no file.
    EXPECT_FALSE(logfile::save(dialogs, request, lines));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(QDir(folder.path()).isEmpty());

    // A folder of the chosen name: no system lets a file replace it.
    ASSERT_TRUE(QDir(folder.path()).mkdir(u"taken.txt"_s));
    // The answer already ends in ".txt", so no suffix is added, and the message names the file
    // alone rather than its full path.
    dialogs.fileAnswers = {QDir(folder.path()).filePath(u"taken.txt"_s)};
    EXPECT_FALSE(logfile::save(dialogs, request, lines));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages.first().startsWith(u"The log could not be saved to taken.txt: "_s))
        << qPrintable(dialogs.messages.first());
}

} // namespace
