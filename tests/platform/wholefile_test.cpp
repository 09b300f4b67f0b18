/*
 * Tests wholefile::write, refusal and removePartials on real files in a fresh temporary folder.
 * write returns an empty string on success and a reason otherwise; the cases cover replacement
 * with kept permissions, new-file modes, symbolic links, folders, non-regular files, read-only
 * files and writes cut short, each checking that no extra file is left beside the target. Two
 * cases fork a child, so that a changed user or a file-size limit stays out of the test process,
 * and judge it by its exit code. removePartials returns how many partial files it removed.
 */
#include "platform/wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

class WholeFile : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return QDir(folder.path()).filePath(name); }

    QByteArray read(const QString &name) const
    {
        QFile file(path(name));
        // A file that cannot be opened reads as empty, so a content check fails instead of
        // aborting.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void put(const QString &name, const QByteArray &content) const
    {
        QFile file(path(name));
        // A fatal assertion in this void helper returns only from put, not from the calling test.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QStringList entries() const
    {
        // Hidden files are listed so a leftover dot-named partial file would show; sorting by name
        // keeps comparisons stable.
        return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    QTemporaryDir folder;
};

TEST_F(WholeFile, ReplacesTheOldFileKeepingItsPermissionsAndLeavesNothingBeside)
{
    put(u"mix.zrt"_s, "old");
    ASSERT_TRUE(QFile::setPermissions(path(u"mix.zrt"_s),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    EXPECT_EQ(wholefile::write(path(u"mix.zrt"_s), "new"), QString());
    EXPECT_EQ(read(u"mix.zrt"_s), "new");
    // The group read bit is kept; ReadUser and WriteUser also appear because Qt reports them for
    // the current user, who owns the file.
    EXPECT_EQ(QFile::permissions(path(u"mix.zrt"_s)), QFile::ReadOwner | QFile::WriteOwner |
                                                          QFile::ReadGroup | QFile::ReadUser |
                                                          QFile::WriteUser);
    EXPECT_EQ(entries(), QStringList{u"mix.zrt"_s});
}

TEST_F(WholeFile, ANewFileGetsWhatTheUmaskAllows)
{
    // Umask 027 masks group write and every bit for others, so the new file is expected at 0640;
    // the old umask is restored before any assertion can end the test.
    const mode_t previous = umask(027);
    const QString failure = wholefile::write(path(u"new.zrt"_s), "content");
    umask(previous);
    EXPECT_EQ(failure, QString());
    struct stat status
    {
    };
    ASSERT_EQ(stat(QFile::encodeName(path(u"new.zrt"_s)).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
}

TEST_F(WholeFile, ALinkStaysALinkToTheSavedFile)
{
    put(u"real.zrt"_s, "old");
    ASSERT_TRUE(QFile::link(path(u"real.zrt"_s), path(u"link.zrt"_s)));
    EXPECT_EQ(wholefile::write(path(u"link.zrt"_s), "new"), QString());
    // The link itself survives and the new content lands in its target.
    EXPECT_TRUE(QFileInfo(path(u"link.zrt"_s)).isSymLink());
    EXPECT_EQ(read(u"real.zrt"_s), "new");
}

TEST_F(WholeFile, AFolderOrAMissingFolderIsRefused)
{
    ASSERT_TRUE(QDir(folder.path()).mkdir(u"folder.zrt"_s));
    EXPECT_EQ(wholefile::write(path(u"folder.zrt"_s), "new"), u"it is a folder"_s);
    // A missing parent folder gives some reason, whose wording is not checked.
    EXPECT_FALSE(wholefile::write(path(u"missing/mix.zrt"_s), "new").isEmpty());
    // Neither refused write leaves a file behind; the folder is not listed since only files are.
    EXPECT_EQ(entries(), QStringList());
}

TEST_F(WholeFile, WhatIsNoRegularFileIsNeverReplaced)
{
    const QByteArray fifo = QFile::encodeName(path(u"fifo.zrt"_s));
    ASSERT_EQ(mkfifo(fifo.constData(), 0600), 0);
    // A link to a device is judged by its target, so it counts as not regular as well.
    ASSERT_TRUE(QFile::link(u"/dev/null"_s, path(u"null.zrt"_s)));
    for (const QString &name : {u"fifo.zrt"_s, u"null.zrt"_s}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(wholefile::refusal(path(name)), u"it is not a regular file"_s);
        EXPECT_EQ(wholefile::write(path(name), "new"), u"it is not a regular file"_s);
    }
    struct stat status
    {
    };
    ASSERT_EQ(stat(fifo.constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    EXPECT_TRUE(QFileInfo(path(u"null.zrt"_s)).isSymLink());
    // A path that does not exist yet is no refusal.
    EXPECT_TRUE(wholefile::refusal(path(u"new.zrt"_s)).isEmpty());
}

TEST_F(WholeFile, AReadOnlyFileStaysAsItIsThoughItsFolderTakesNewFiles)
{
    put(u"mix.zrt"_s, "old");
    ASSERT_TRUE(QFile::setPermissions(path(u"mix.zrt"_s),
                                      QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // Root may write any file: an ordinary user, who could rename over it, tries.
    ASSERT_TRUE(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                         QFile::ExeOwner | QFile::ReadOther |
                                                         QFile::WriteOther | QFile::ExeOther));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // When run as root the child drops to these ids so the read-only bits bind it; exit code 2
        // marks a failed switch.
        constexpr uid_t nobody = 65534;
        if (geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0))
            _exit(2);
        // Exit 0 only for exactly this reason; the parent then checks the file and folder are
        // untouched.
        _exit(wholefile::write(path(u"mix.zrt"_s), "new") == u"the file is read-only"_s ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(read(u"mix.zrt"_s), "old");
    EXPECT_EQ(entries(), QStringList{u"mix.zrt"_s});
}

TEST_F(WholeFile, AWriteCutShortByTheSystemKeepsTheOldFileAndLeavesNothingBeside)
{
    put(u"mix.zrt"_s, "old");
    // A file size limit stops the write midway, as a full disk would.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // With SIGXFSZ ignored, writing past the limit fails with an error instead of killing the
        // child.
        signal(SIGXFSZ, SIG_IGN);
        // 16 bytes is far below the 4096-byte content, so the write stops partway.
        const rlimit limit{16, 16};
        const bool limited = setrlimit(RLIMIT_FSIZE, &limit) == 0;
        const QString failure = wholefile::write(path(u"mix.zrt"_s), QByteArray(4096, 'n'));
        // The child passes only if the limit took effect and write reported a failure.
        _exit(limited && !failure.isEmpty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write said it succeeded";
    EXPECT_EQ(read(u"mix.zrt"_s), "old");
    EXPECT_EQ(entries(), QStringList{u"mix.zrt"_s});
}

TEST_F(WholeFile, ALinkToNothingYetGetsItsFile)
{
    // A dangling link: its target later.zrt does not exist yet.
    ASSERT_TRUE(QFile::link(path(u"later.zrt"_s), path(u"link.zrt"_s)));
    EXPECT_EQ(wholefile::write(path(u"link.zrt"_s), "new"), QString());
    EXPECT_TRUE(QFileInfo(path(u"link.zrt"_s)).isSymLink());
    EXPECT_EQ(read(u"later.zrt"_s), "new");
}

TEST_F(WholeFile, APartialFileThatASaveStillHoldsIsNotRemoved)
{
    // A dot, the target name, six characters and the suffix: the form removePartials treats as a
    // partial file.
    const QString name = u".mix.zrt.AbC123.vk-layout-partial"_s;
    put(name, "x");
    QFile held(path(name));
    ASSERT_TRUE(held.open(QIODevice::ReadOnly));
    // An exclusive flock stands for a save still writing this partial, so removePartials must skip
    // it.
    ASSERT_EQ(flock(held.handle(), LOCK_EX), 0);
    EXPECT_EQ(wholefile::removePartials(folder.path()), 0);
    held.close();
    // Closing the file drops the lock, so the second call removes it.
    EXPECT_EQ(wholefile::removePartials(folder.path()), 1);
    EXPECT_EQ(entries(), QStringList());
}

TEST_F(WholeFile, OnlyPartialFilesOfCutShortSavesAreRemoved)
{
    const QStringList partials{u".mix.zrt.AbC123.vk-layout-partial"_s,
                               u".other.zrt.000000.vk-layout-partial"_s};
    // The user's own files, however alike.
    const QStringList kept{u".mix.zrt.AbC123"_s, u"mix.zrt"_s, u"mix.zrt.backup"_s,
                           u"mix.zrt.AbC123.vk-layout-partial"_s,
                           u".mix.zrt.AbC1234.vk-layout-partial"_s};
    for (const QString &name : partials + kept)
        put(name, "x");
    EXPECT_EQ(wholefile::removePartials(folder.path()), 2);
    QStringList expected = kept;
    expected.sort();
    EXPECT_EQ(entries(), expected);
    // An empty folder path removes nothing.
    EXPECT_EQ(wholefile::removePartials(QString()), 0);
}

} // namespace
