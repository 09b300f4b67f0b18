/*
 * Tests a key-value settings store that holds its pairs in a fixed-size table and saves them as
 * alternating key and value lines to "<name>.ini" in a folder. Each test gets a fresh temporary
 * folder and a store bound to it. openStore() loads "vk-2" before use, and the helpers either
 * write raw file content or read the saved file back as lines. The tests cover lookups and the
 * found flag, text conversions, line ends, the fixed table size, window geometry keys, failed
 * writes, saves batched per action and removal of leftover partial files.
 */
#include "settings/configstore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>

// A folder's permissions bind an ordinary user the POSIX way only there.
#ifdef Q_OS_UNIX
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

#ifdef Q_OS_UNIX
// Runs `check` as a user whom file permissions bind: as is when the tests do not run
// as root, else in a child process that has given root up. True when it held.
bool holdsForAnOrdinaryUser(const std::function<bool()> &check)
{
    // File permissions already bind a user who is not root, so the check can run in this process.
    if (geteuid() != 0)
        return check();
    // Root is given up in a child because setuid cannot be undone, and the remaining tests need
    // the parent to stay as it is.
    const pid_t child = fork();
    if (child == 0) {
        constexpr uid_t nobody = 65534;
        // The group is dropped first because, once the user id is no longer root, setgid would be
        // refused.
        const bool dropped = setgid(nobody) == 0 && setuid(nobody) == 0;
        // _exit skips the atexit handlers and static destructors that the child shares with the
        // parent, and its status carries the result back.
        _exit(dropped && check() ? 0 : 1);
    }
    int status = 0;
    // A failed fork (-1), a wait error, a child killed by a signal, a failed drop of root or a
    // false check all give false.
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}
#endif

class ConfigStoreTest : public ::testing::Test
{
protected:
    // The same file name that openStore() loads as "vk-2".
    QString path() const { return QDir(folder.path()).filePath(u"vk-2.ini"_s); }

    void writeFile(const QByteArray &content) const
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    void writeLines(const QStringList &lines) const
    {
        QByteArray content;
        for (const QString &line : lines)
            content += line.toUtf8() + '\n';
        writeFile(content);
    }

    QStringList fileLines() const
    {
        QFile file(path());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QString content = QString::fromUtf8(file.readAll());
        // Every save ends in a newline, so removing it keeps split() from adding an empty last
        // element; "a\nb\n" gives ["a","b"]. A missing file gives an empty list, which fails any
        // comparison with entryCount.
        EXPECT_TRUE(content.endsWith(u'\n'));
        content.chop(1);
        return content.split(u'\n');
    }

    // Tests that check what initconfig returns call it on `store` themselves instead.
    ConfigStore &openStore()
    {
        store.initconfig(u"vk-2"_s);
        return store;
    }

    QTemporaryDir folder;
    // Members are built in declaration order, so `folder` already exists when the store takes its
    // path.
    ConfigStore store{folder.path()};
};

TEST_F(ConfigStoreTest, MissingKeysAnswerTheirFixedResults)
{
    ConfigStore &config = openStore();
    // The stored text equals the miss result of getint, so only cfound() can tell a stored -1 from
    // an absent key.
    config.putstring(u"stored"_s, u"-1"_s);

    EXPECT_EQ(config.getstring(u"absent"_s), QString());
    EXPECT_FALSE(config.cfound());
    EXPECT_EQ(config.getint(u"absent"_s), -1);
    EXPECT_FALSE(config.cfound());
    EXPECT_FALSE(config.getbool(u"absent"_s));
    EXPECT_FALSE(config.cfound());

    EXPECT_EQ(config.getint(u"stored"_s), -1);
    EXPECT_TRUE(config.cfound());
}

TEST_F(ConfigStoreTest, FirstRunHasNoFileUntilAValueChanges)
{
    // A missing file on first run is reported as FileMissing, not as an error.
    EXPECT_EQ(store.initconfig(u"vk-2"_s), ConfigStore::LoadResult::FileMissing);

    store.putstring(u"empty"_s, QString());
    EXPECT_FALSE(QFile::exists(path())) << "an empty new value stays in the table";

    // The first real change writes the whole table: entryCount lines, pairs in the order their
    // keys were added, unused slots empty.
    store.putint(u"main_left"_s, 120);
    EXPECT_TRUE(QFile::exists(path()));
    const QStringList lines = fileLines();
    ASSERT_EQ(lines.size(), ConfigStore::entryCount);
    EXPECT_EQ(lines.mid(0, 4), (QStringList{u"empty"_s, QString(), u"main_left"_s, u"120"_s}));
}

TEST_F(ConfigStoreTest, NoFolderMeansTheDirectoryIsMissing)
{
    // With no folder the load reports DirectoryMissing, yet puts and gets still work in memory.
    ConfigStore config{QString()};
    EXPECT_EQ(config.initconfig(u"vk-2"_s), ConfigStore::LoadResult::DirectoryMissing);
    config.putint(u"main_left"_s, 3);
    EXPECT_EQ(config.getint(u"main_left"_s), 3);
}

TEST_F(ConfigStoreTest, AFolderNotYetMadeIsCreatedByTheFirstSave)
{
    const QString nested = QDir(folder.path()).filePath(u"not/yet"_s);
    ConfigStore config{nested};
    // A folder that does not exist yet counts as FileMissing, and the save creates the nested
    // path.
    EXPECT_EQ(config.initconfig(u"vk-2"_s), ConfigStore::LoadResult::FileMissing);
    config.putbool(u"vk1x2"_s, true);
    EXPECT_TRUE(QFile::exists(QDir(nested).filePath(u"vk-2.ini"_s)));
}

TEST_F(ConfigStoreTest, KeysIgnoreLetterCaseAndTakeTheLatestSpelling)
{
    ConfigStore &config = openStore();
    // Keys match case-insensitively, so "FMT0" finds "Fmt0".
    config.putstring(u"Fmt0"_s, u"Dialog"_s);
    EXPECT_EQ(config.getstring(u"FMT0"_s), u"Dialog"_s);
    EXPECT_TRUE(config.cfound());

    // The put reuses slot 0 but writes the new spelling "fmt0" into the file.
    config.putstring(u"fmt0"_s, u"Music"_s);
    EXPECT_EQ(fileLines().mid(0, 2), (QStringList{u"fmt0"_s, u"Music"_s}));
    EXPECT_EQ(config.findconfig(u"FMT0"_s), 0);
}

TEST_F(ConfigStoreTest, AValueChangedOnlyInLetterCaseIsNotWritten)
{
    ConfigStore &config = openStore();
    config.putstring(u"name"_s, u"abc"_s);
    // Removing the file shows whether the next puts write anything.
    ASSERT_TRUE(QFile::remove(path()));

    // "ABC" counts as unchanged against "abc", so it is not stored at all; getstring still returns
    // "abc" afterwards and no file reappears.
    config.putstring(u"name"_s, u"ABC"_s);
    config.putstring(u"name"_s, u"abc"_s);
    EXPECT_EQ(config.getstring(u"name"_s), u"abc"_s);
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(ConfigStoreTest, ConvertsStoredTextToNumbersAndBooleans)
{
    // Worked cases: "12.7" gives 12 and " 42px" gives 42 (a leading blank is skipped, then the
    // number stops at the first non-digit). "99999999999" clamps to INT_MAX. Text without digits
    // gives 0. Only "true" in any letter case is true, so "true " with a trailing blank is false.
    const struct
    {
        QString stored;
        int number;
        bool truth;
    } cases[] = {
        {u"12"_s, 12, false},   {u"-7"_s, -7, false},
        {u"12.7"_s, 12, false}, {u" 42px"_s, 42, false},
        {u"abc"_s, 0, false},   {u"-"_s, 0, false},
        {QString(), 0, false},  {u"99999999999"_s, INT_MAX, false},
        {u"true"_s, 0, true},   {u"TRUE"_s, 0, true},
        {u"True"_s, 0, true},   {u"true "_s, 0, false},
        {u"yes"_s, 0, false},
    };
    ConfigStore &config = openStore();
    for (const auto &testCase : cases) {
        // One key is reused, so each case overwrites the one before it.
        config.putstring(u"value"_s, testCase.stored);
        EXPECT_EQ(config.getint(u"value"_s), testCase.number) << testCase.stored.toStdString();
        EXPECT_EQ(config.getbool(u"value"_s), testCase.truth) << testCase.stored.toStdString();
    }
    // putbool stores the words "true" and "false", which getbool reads back.
    config.putbool(u"flag"_s, true);
    EXPECT_EQ(config.getstring(u"flag"_s), u"true"_s);
    config.putbool(u"flag"_s, false);
    EXPECT_EQ(config.getstring(u"flag"_s), u"false"_s);
}

TEST_F(ConfigStoreTest, WrittenFileReadsBackExactly)
{
    ConfigStore &config = openStore();
    // A comma, a colon and non-ASCII letters must survive the UTF-8 round trip unchanged.
    config.putstring(u"cbstemname0"_s, u"Dx, Dialogue Stem:Mx, Music Stem"_s);
    config.putint(u"fmtindex"_s, 3);
    config.putbool(u"vk1x2"_s, true);
    config.putstring(u"unicode"_s, u"Ü ß é"_s);
    const QStringList written = fileLines();

    ConfigStore reloaded{folder.path()};
    ASSERT_EQ(reloaded.initconfig(u"vk-2"_s), ConfigStore::LoadResult::Loaded);
    EXPECT_EQ(reloaded.getstring(u"cbstemname0"_s), u"Dx, Dialogue Stem:Mx, Music Stem"_s);
    EXPECT_EQ(reloaded.getint(u"fmtindex"_s), 3);
    EXPECT_TRUE(reloaded.getbool(u"vk1x2"_s));
    EXPECT_EQ(reloaded.getstring(u"unicode"_s), u"Ü ß é"_s);

    // Saving the reloaded table must reproduce the first file line for line.
    reloaded.saveconfig();
    EXPECT_EQ(fileLines(), written);
}

TEST_F(ConfigStoreTest, LineEndsInsideAValueBecomeBlanks)
{
    ConfigStore &config = openStore();
    // Each CR and each LF becomes one blank, so "two\r\nthree" turns into "two  three" and the
    // value stays on one line.
    config.putstring(u"first"_s, u"one\ntwo\r\nthree\rfour"_s);
    config.putstring(u"second"_s, u"kept"_s);

    const QStringList lines = fileLines();
    ASSERT_EQ(lines.size(), ConfigStore::entryCount);
    EXPECT_EQ(lines.mid(0, 4),
              (QStringList{u"first"_s, u"one two  three four"_s, u"second"_s, u"kept"_s}));
}

TEST_F(ConfigStoreTest, ReadsAnyLineEnd)
{
    // CRLF, a lone CR and a lone LF each end a line, and the last line has no terminator but is
    // still read.
    writeFile("a\r\n1\rb\n2\r\nc\r\n3");
    ConfigStore &config = openStore();
    EXPECT_EQ(config.getint(u"a"_s), 1);
    EXPECT_EQ(config.getint(u"b"_s), 2);
    EXPECT_EQ(config.getint(u"c"_s), 3);
}

TEST_F(ConfigStoreTest, AnEmptyThirdLineHidesTheLaterPairs)
{
    // Loading stops at the first empty key line, so k2 is unreachable. Its lines still stay in the
    // table and are written back.
    writeLines({u"k0"_s, u"v0"_s, QString(), u"v1"_s, u"k2"_s, u"v2"_s});
    ConfigStore &config = openStore();

    EXPECT_EQ(config.getstring(u"k0"_s), u"v0"_s);
    EXPECT_EQ(config.getstring(u"k2"_s), QString());
    EXPECT_FALSE(config.cfound());

    // The new key takes the empty slot 1, and k2/v2 keep slot 2 in the saved file.
    config.putstring(u"new"_s, u"n"_s);
    const QStringList lines = fileLines();
    ASSERT_EQ(lines.size(), ConfigStore::entryCount);
    EXPECT_EQ(lines.mid(0, 6), (QStringList{u"k0"_s, u"v0"_s, u"new"_s, u"n"_s, u"k2"_s, u"v2"_s}));
}

TEST_F(ConfigStoreTest, KeepsOnlyTheFirst256Lines)
{
    QStringList lines;
    for (int line = 0; line < 300; ++line)
        lines.append(line % 2 == 0 ? u"key%1"_s.arg(line / 2) : QString::number(line / 2));
    writeLines(lines);
    ConfigStore &config = openStore();

    EXPECT_EQ(config.getint(u"key127"_s), 127);
    EXPECT_EQ(config.getstring(u"key128"_s), QString());
    EXPECT_FALSE(config.cfound());

    config.putint(u"key0"_s, 1000);
    const QStringList saved = fileLines();
    ASSERT_EQ(saved.size(), ConfigStore::entryCount);
    EXPECT_EQ(saved.at(1), u"1000"_s);
    EXPECT_EQ(saved.mid(2), lines.mid(2, ConfigStore::entryCount - 2));
}

TEST_F(ConfigStoreTest, AFiveLineFileLeavesTheRestEmpty)
{
    writeLines({u"k0"_s, u"v0"_s, u"k1"_s, u"v1"_s, u"k2"_s});
    ConfigStore &config = openStore();

    EXPECT_EQ(config.getstring(u"k1"_s), u"v1"_s);
    // A key on the last line without its value line reads as empty but found, unlike the empty-key
    // case above.
    EXPECT_EQ(config.getstring(u"k2"_s), QString());
    EXPECT_TRUE(config.cfound());

    config.putstring(u"k3"_s, u"v3"_s);
    const QStringList saved = fileLines();
    ASSERT_EQ(saved.size(), ConfigStore::entryCount);
    // The new pair lands right after k2, whose missing value is now written as an empty line.
    EXPECT_EQ(saved.mid(0, 8), (QStringList{u"k0"_s, u"v0"_s, u"k1"_s, u"v1"_s, u"k2"_s, QString(),
                                            u"k3"_s, u"v3"_s}));
    // All lines after the last pair are empty.
    EXPECT_TRUE(saved.mid(8).join(QString()).isEmpty());
}

TEST_F(ConfigStoreTest, WindowGeometryKeysApplyOneByOne)
{
    // No main_width is given, so the width must keep its starting value.
    writeLines({u"main_top"_s, u"12"_s, u"main_left"_s, u"-40"_s, u"main_height"_s, u"300"_s});
    ConfigStore &config = openStore();

    QPoint position(5, 500);
    config.getwindowpoz(position, u"main"_s);
    // Left -40 is taken as stored, even though it is negative, while a stored top of 12 is raised
    // to 30.
    EXPECT_EQ(position, QPoint(-40, 30)) << "a top above 30 is pulled down to 30";

    QSize size(1201, 421);
    config.getwindowsize(size, u"main"_s);
    // Only the height key exists, so the width stays 1201.
    EXPECT_EQ(size, QSize(1201, 300));

    QPoint untouched(7, 8);
    // With no "other_*" keys the point is left as it was.
    config.getwindowpoz(untouched, u"other"_s);
    EXPECT_EQ(untouched, QPoint(7, 8));

    // The put methods store "<prefix>_left", "_top", "_width" and "_height", each as a separate
    // key.
    config.putwindowpoz(QPoint(11, 44), u"other"_s);
    config.putwindowsize(QSize(640, 480), u"other"_s);
    EXPECT_EQ(config.getint(u"other_left"_s), 11);
    EXPECT_EQ(config.getint(u"other_top"_s), 44);
    EXPECT_EQ(config.getint(u"other_width"_s), 640);
    EXPECT_EQ(config.getint(u"other_height"_s), 480);
}

TEST_F(ConfigStoreTest, AFullTableDropsNewKeysButKeepsTheOldOnes)
{
    ConfigStore &config = openStore();
    // Fills every one of the pairCount slots with key0 onwards.
    for (int pair = 0; pair < ConfigStore::pairCount; ++pair)
        config.putint(u"key%1"_s.arg(pair), pair);

    // The refusal is only reported on stderr, so stderr is captured to check that it names the
    // key.
    testing::internal::CaptureStderr();
    config.putint(u"one too many"_s, 1);
    const std::string error = testing::internal::GetCapturedStderr();

    EXPECT_NE(error.find("one too many"), std::string::npos);
    // The refused key is not in the table, and getint gives the -1 miss result for it.
    EXPECT_EQ(config.findconfig(u"one too many"_s), -1);
    EXPECT_FALSE(config.cfound());
    EXPECT_EQ(config.getint(u"one too many"_s), -1);
    // A key that already has a slot can still change in a full table, and the save keeps its full
    // length.
    config.putint(u"key127"_s, 500);
    EXPECT_EQ(config.getint(u"key127"_s), 500);
    EXPECT_EQ(fileLines().size(), ConfigStore::entryCount);
}

TEST_F(ConfigStoreTest, AFileThatCannotBeWrittenIsReportedOnceAndTheValuesStay)
{
    ConfigStore &config = openStore();
    QStringList reports;
    // The handler is given the failure message, which the test collects.
    config.setWriteFailureHandler([&reports](const QString &message) { reports.append(message); });
    // A folder in the file's place cannot be opened for writing, not even by root.
    ASSERT_TRUE(QDir(folder.path()).mkdir(u"vk-2.ini"_s));

    testing::internal::CaptureStderr();
    // Two saves fail, but neither throws.
    EXPECT_NO_THROW(config.putint(u"main_left"_s, 10));
    EXPECT_NO_THROW(config.putint(u"main_top"_s, 40));
    const std::string error = testing::internal::GetCapturedStderr();

    EXPECT_NE(error.find("settings not saved"), std::string::npos);
    EXPECT_NE(error.find(path().toStdString()), std::string::npos) << "it says where the file is";
    // Only the first failure is reported: a single stderr line and a single handler call, both
    // naming the file.
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports.first().contains(path())) << reports.first().toStdString();
    // Values put during a failed save stay readable from memory.
    EXPECT_EQ(config.getint(u"main_left"_s), 10) << "the table holds the new value";
    EXPECT_EQ(config.getint(u"main_top"_s), 40);
}

TEST_F(ConfigStoreTest, AFileThatCannotBeCreatedIsSkippedQuietly)
{
    // A plain file where the settings folder should be: nothing can be created in it.
    const QString blocked = QDir(folder.path()).filePath(u"blocked"_s);
    {
        QFile blocker(blocked);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    // The store's folder path is a plain file, so the folder cannot be created.
    ConfigStore config{blocked};
    config.initconfig(u"vk-2"_s);

    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(config.putint(u"main_left"_s, 10));
    const std::string error = testing::internal::GetCapturedStderr();

    // No handler is set here, and the failure shows only as a "cannot create" line on stderr.
    EXPECT_NE(error.find("cannot create"), std::string::npos);
    EXPECT_EQ(config.getint(u"main_left"_s), 10);
}

#ifdef Q_OS_UNIX
TEST_F(ConfigStoreTest, AFolderThatTakesNoTemporaryFileStillGetsTheFileWritten)
{
    ConfigStore &config = openStore();
    config.putstring(u"kept"_s, u"value"_s);
    // The file stays writable, but no temporary file can be made beside it.
    QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther |
                                      QFile::WriteOther);
    // Removing the folder's write bit stops new files from being created beside the settings file,
    // while the file itself can still be written.
    QFile::setPermissions(folder.path(),
                          QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);

    const QString folderPath = folder.path();
    // A second store reads the file back, so the check sees what reached the disk and not the
    // first store's memory.
    const bool written = holdsForAnOrdinaryUser([&folderPath] {
        ConfigStore user(folderPath);
        user.initconfig(u"vk-2"_s);
        user.putstring(u"kept"_s, u"changed"_s);
        ConfigStore reread(folderPath);
        reread.initconfig(u"vk-2"_s);
        return reread.getstring(u"kept"_s) == u"changed"_s;
    });
    // Write access is restored before the checks so that QTemporaryDir can delete the folder even
    // when a check fails.
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(written);
    // The file written without a temporary beside it must still hold all entryCount lines.
    EXPECT_EQ(fileLines().size(), ConfigStore::entryCount);
}
#endif

TEST_F(ConfigStoreTest, TheChangesOfOneActionAreWrittenOnceAtItsEnd)
{
    ConfigStore &config = openStore();
    // Puts between actionStarted and actionFinished only change the table; the single save comes
    // at actionFinished.
    config.actionStarted();
    config.putint(u"main_left"_s, 10);
    config.putint(u"main_top"_s, 40);
    EXPECT_FALSE(QFile::exists(path())) << "nothing is written during the action";
    config.actionFinished();
    EXPECT_EQ(fileLines().mid(0, 4),
              (QStringList{u"main_left"_s, u"10"_s, u"main_top"_s, u"40"_s}));

    // Comparing modification times shows that an action with no changes does not save.
    const QDateTime written = QFileInfo(path()).lastModified();
    config.actionStarted();
    config.actionFinished();
    EXPECT_EQ(QFileInfo(path()).lastModified(), written)
        << "an action without changes writes nothing";
}

TEST_F(ConfigStoreTest, PartialFilesOfCutShortSavesAreRemovedAtStartAndNothingElse)
{
    // A real settings file is written, so the test can check that loading still works beside the
    // extra files.
    writeLines({u"fmtindex"_s, u"2"_s});
    const QDir dir(folder.path());
    // The user's own copies stay, however much their names look like a save's.
    const QStringList kept{u"other.ini.a1B2c3"_s, u"vk-2.ini.backup"_s, u"vk-2.ini.keep"_s};
    // Of these four files, only the hidden one ending ".vk-layout-partial" matches what the load
    // removes.
    for (const QString &name : kept + QStringList{u".vk-2.ini.Q1w2E3.vk-layout-partial"_s}) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ConfigStore &config = openStore();
    EXPECT_EQ(config.getint(u"fmtindex"_s), 2);
    // QDir::Hidden is needed so the dot-named file would appear in the list if it were still
    // there.
    EXPECT_EQ(dir.entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{u"other.ini.a1B2c3"_s, u"vk-2.ini"_s, u"vk-2.ini.backup"_s,
                           u"vk-2.ini.keep"_s}));
}

} // namespace
