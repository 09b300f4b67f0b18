// Kills a process that saves the settings and a layout file in a loop, with SIGKILL at
// random moments, as a crash or a kill would stop the program mid-save. After every
// kill each file must read back as one whole generation, never older than the last one
// read and never empty; once the program has started again no temporary file is left.
//
//   savekill_tests --saver=PATH [--kills=N] [gtest options]
#include "editor/layoutfiles.h"
#include "editor/stemlayout.h"
#include "editor/stemtablemodel.h"
#include "platform/wholefile.h"
#include "settings/configstore.h"
#include "tests/app/saveloopgeneration.h"
#include "tests/support/scripteddialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

struct KillOptions
{
    QString saver;
    int kills = 100;
};
KillOptions killOptions;

QByteArray fileContent(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The generation whose settings file `content` is, byte for byte, or nothing for a
// torn or mixed file.
std::optional<int> settingsGeneration(const QByteArray &content, const QString &layoutPath)
{
    ConfigStore store(QString{});
    store.loadContent(content);
    bool number = false;
    const int generation =
        store.getstring(QString::fromLatin1(saveloop::generationKey)).toInt(&number);
    if (!number || (content != saveloop::settingsContent(generation, {}) &&
                    content != saveloop::settingsContent(generation, layoutPath)))
        return std::nullopt;
    return generation;
}

// The generation whose layout file `content` is, byte for byte, or nothing.
std::optional<int> layoutGeneration(const QByteArray &content)
{
    StemTableModel table;
    LayoutFiles::readLayout(QString::fromUtf8(content), table);
    if (table.rowCount() == 0)
        return std::nullopt;
    bool number = false;
    const int generation = table.cell(0, 0).section(u' ', -1).toInt(&number);
    if (!number || content != saveloop::layoutContent(generation))
        return std::nullopt;
    return generation;
}

class SaveKill : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(killOptions.saver.isEmpty()) << "--saver=PATH names the save loop";
        ASSERT_TRUE(QDir(root.path()).mkpath(u"settings"_s));
        ASSERT_TRUE(QDir(root.path()).mkpath(u"layouts"_s));
    }

    // Starts the save loop, lets it save for up to `microseconds` and kills it.
    void runAndKill(unsigned microseconds)
    {
        QProcess saver;
        saver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        saver.start(killOptions.saver, {settingsFolder, layoutPath});
        ASSERT_TRUE(saver.waitForStarted(10'000)) << saver.errorString().toStdString();
        ASSERT_TRUE(saver.waitForReadyRead(10'000));
        ASSERT_EQ(saver.readAllStandardOutput(), "ready\n");
        QThread::usleep(microseconds);
        saver.kill();
        ASSERT_TRUE(saver.waitForFinished(10'000));
        // Killed, not ended by itself: a save loop that stops has something to say.
        ASSERT_EQ(saver.exitStatus(), QProcess::CrashExit);
    }

    // Reads the generation the file at `path` holds, which must be whole and no older
    // than `seen`, the last one read; before the first save there may be no file, but
    // never an empty one.
    static void
    readGeneration(const QString &path,
                   const std::function<std::optional<int>(const QByteArray &)> &generationOf,
                   int &seen)
    {
        const QByteArray content = fileContent(path);
        if (content.isEmpty()) {
            ASSERT_FALSE(QFile::exists(path));
            ASSERT_EQ(seen, 0);
            return;
        }
        const std::optional<int> generation = generationOf(content);
        ASSERT_TRUE(generation) << "a torn file:\n" << content.toStdString();
        ASSERT_GE(*generation, seen);
        seen = *generation;
    }

    QStringList entries(const QString &folder) const
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    QTemporaryDir root;
    const QString settingsFolder = root.filePath(u"settings"_s);
    const QString settingsPath =
        QDir(settingsFolder).filePath(QString::fromLatin1(saveloop::settingsFileName));
    const QString layoutFolder = root.filePath(u"layouts"_s);
    const QString layoutPath = QDir(layoutFolder).filePath(u"generations.zrt"_s);
};

TEST_F(SaveKill, EveryFileIsOneWholeGenerationAndNoTemporaryOutlivesARestart)
{
    // A fixed seed, so that a failing run repeats.
    QRandomGenerator random(20261212);
    int settingsSeen = 0;
    int layoutSeen = 0;
    int temporariesLeft = 0;
    for (int kill = 0; kill < killOptions.kills; ++kill) {
        // Mostly a few saves, now and then none or many.
        runAndKill(random.bounded(20'000u));
        const QString context = u"after kill %1"_s.arg(kill + 1);
        SCOPED_TRACE(context.toStdString());

        ASSERT_NO_FATAL_FAILURE(readGeneration(
            settingsPath,
            [this](const QByteArray &content) { return settingsGeneration(content, layoutPath); },
            settingsSeen));
        ASSERT_NO_FATAL_FAILURE(readGeneration(layoutPath, layoutGeneration, layoutSeen));
        // The settings of a generation are saved before its layout.
        ASSERT_LE(layoutSeen, settingsSeen);
        temporariesLeft += int(entries(settingsFolder).size() + entries(layoutFolder).size()) -
                           int(QFile::exists(settingsPath)) - int(QFile::exists(layoutPath));
    }
    EXPECT_GT(layoutSeen, 0) << "no kill ever came after a whole save";
    RecordProperty("generations", settingsSeen);
    RecordProperty("temporaries_left_by_kills", temporariesLeft);
    std::printf("%d kills, %d generations saved, %d temporary files left behind by kills\n",
                killOptions.kills, settingsSeen, temporariesLeft);

    // Left by kills that the last start has not seen yet.
    for (const QString &partial : {QDir(settingsFolder).filePath(u".vk-2.ini.a1B2c3"_s),
                                   QDir(layoutFolder).filePath(u".generations.zrt.a1B2c3"_s)}) {
        QFile file(partial + QLatin1StringView(wholefile::partialSuffix));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // The program starts again.
    ConfigStore restarted(settingsFolder);
    ASSERT_EQ(restarted.initconfig(QString::fromLatin1(saveloop::settingsName)),
              ConfigStore::LoadResult::Loaded);
    StemLayout layout(restarted);
    ScriptedDialogs dialogs;
    LayoutFiles(layout, restarted, dialogs, settingsFolder).removeInterruptedSaves();
    EXPECT_EQ(entries(settingsFolder),
              QStringList{QString::fromLatin1(saveloop::settingsFileName)});
    EXPECT_EQ(entries(layoutFolder), QStringList{u"generations.zrt"_s});
}

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication application(argc, argv);
    for (int index = 1; index < argc; ++index) {
        const QString argument = QString::fromLocal8Bit(argv[index]);
        if (argument.startsWith(u"--saver="_s))
            killOptions.saver = argument.sliced(8);
        else if (argument.startsWith(u"--kills="_s))
            killOptions.kills = argument.sliced(8).toInt();
    }
    return RUN_ALL_TESTS();
}
