/*
 * Runs the built command-line tool's check command on files that are not layouts, or that sit at
 * the size bound, and expects each to end with a given exit status and message. runMeasured forks
 * and executes the tool once per case, sends its output to files in the temporary folder, and
 * takes its exit status and peak memory from wait4. A first run on a one-row layout gives the
 * baseline against which each case's memory growth is measured.
 */
#include "editor/layoutfiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The result of one run. status is the exit code, or -1 when the tool was ended by a signal, could
// not be started or was not waited for.
struct MeasuredRun
{
    int status = -1;
    QString out;
    QString err;
    // The tool's peak resident memory.
    long peakKiB = 0;
};

QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Runs the tool as a child of its own, so that its peak memory is its alone; a run that
// outlasts 20 s (a FIFO waited on) is killed and fails.
MeasuredRun runMeasured(const QStringList &arguments, const QTemporaryDir &folder)
{
    const QByteArray outPath = QFile::encodeName(folder.filePath(u"out.txt"_s));
    const QByteArray errPath = QFile::encodeName(folder.filePath(u"err.txt"_s));
    // Both argv[0] and the execv path are VK_LAYOUT_CLI. The byte arrays stay in storage so the
    // char pointers in argv remain valid until execv, and storage must not grow after argv is
    // filled.
    std::vector<QByteArray> storage{QByteArray(VK_LAYOUT_CLI)};
    for (const QString &argument : arguments)
        storage.push_back(QFile::encodeName(argument));
    std::vector<char *> argv;
    for (QByteArray &argument : storage)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    // Everything the child needs is prepared before the fork, so the child only opens, redirects,
    // sets the alarm and executes.
    const pid_t child = fork();
    if (child == 0) {
        const int out = open(outPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        // SIGALRM ends a tool that is stuck on a FIFO after 20 s. It then did not exit normally,
        // so status becomes -1.
        alarm(20);
        execv(argv.front(), argv.data());
        // Reached only when execv fails. _exit ends the child without running the parent's exit
        // handlers or flushing its inherited stdio buffers.
        _exit(127);
    }
    MeasuredRun run;
    int status = 0;
    rusage usage{};
    // wait4 gives the child's own resource usage, and ru_maxrss is in KiB on Linux.
    if (child < 0 || wait4(child, &status, 0, &usage) != child)
        return run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakKiB = usage.ru_maxrss;
    run.out = readAll(folder.filePath(u"out.txt"_s));
    run.err = readAll(folder.filePath(u"err.txt"_s));
    return run;
}

QString writeFile(const QTemporaryDir &folder, const QString &name, const QByteArray &content)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    return path;
}

#if defined(__SANITIZE_ADDRESS__)
// An address-sanitizer build is detected either by the predefined macro or by __has_feature, and
// the memory check below is skipped in it.
constexpr bool sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif
#else
constexpr bool sanitized = false;
#endif

const QByteArray goodRow = "Dialogue\tDx\tStem 1\t\t1\tL,R\tStereo\t2\t1\t\t\tO/P#1\n";

TEST(CliHostileInput, EveryFileThatIsNoLayoutEndsWithItsStatusAndMessageInBoundedMemory)
{
    QTemporaryDir folder;
    const QString fifo = folder.filePath(u"fifo.zrt"_s);
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString subfolder = folder.filePath(u"folder.zrt"_s);
    ASSERT_TRUE(QDir().mkpath(subfolder));
    QString large = writeFile(folder, u"large.zrt"_s, {});
    // Resizing extends the empty file to 52,428,800 bytes without writing them, so the tool has to
    // refuse it by its size rather than read it.
    ASSERT_TRUE(QFile::resize(large, 50 << 20));

    // Rows of 1,000 bytes up to the bounds: loaded whole, each a finding.
    QByteArray nearBound = "[Stem]\n";
    const QByteArray wideRow = QByteArray(1100, 'w') + '\t' + goodRow;
    // Whole rows are added only while the total stays at or under maxFileSize, so the file is
    // within the bound and is read in full.
    while (nearBound.size() + wideRow.size() <= LayoutFiles::maxFileSize)
        nearBound += wideRow;

    // sizeof nulRow - 1 drops only the terminating NUL. An array built from the pointer alone
    // would stop at the NUL inside the stem name.
    const char nulRow[] = "[Stem]\nDial\tD\0x\tStem 1\t\t1\tL,R\tStereo\t2\t1\n";
    // status is the expected exit code: 2 where the path itself is refused, 1 where the content
    // has findings, 0 for a layout that passes. expected only has to appear somewhere in standard
    // output or standard error.
    struct Case
    {
        const char *what;
        QString path;
        int status;
        QString expected;
    } cases[] = {
        {"an empty file", writeFile(folder, u"empty.zrt"_s, {}), 1, u"No Stems defined"_s},
        {"plain text", writeFile(folder, u"notes.txt"_s, "Call the mixer\nat ten\n"), 1,
         u"Row 1 (): it has no stem name."_s},
        {"a file of only headers", writeFile(folder, u"headers.zrt"_s, "[Stem]\n[O/P2]\ntrue\n"), 1,
         u"No Stems defined"_s},
        {"a device that never ends", u"/dev/zero"_s, 2, u"/dev/zero: it is not a regular file"_s},
        {"a FIFO without a writer", fifo, 2, fifo + u": it is not a regular file"_s},
        {"a folder", subfolder, 2, subfolder + u": it is a folder"_s},
        {"a 50 MB file", large, 2, large + u": it is larger than 4 MiB"_s},
        {"bytes that are not UTF-8",
         writeFile(folder, u"latin1.zrt"_s,
                   "[Stem]\nDial\tD\xe9\tStem 1\t\t1\tL,R\tStereo\t2\t1\n"),
         1, u"(U+FFFD)"_s},
        {"a NUL in a stem name",
         writeFile(folder, u"nul.zrt"_s, QByteArray(nulRow, sizeof nulRow - 1)), 1, u"(U+0000)"_s},
        {"a name that looks like a placeholder",
         writeFile(folder, u"a%1.zrt"_s, "[Stem]\n" + goodRow), 0, u"a%1.zrt can be written"_s},
        {"a layout as large as the bound", writeFile(folder, u"near.zrt"_s, nearBound), 1,
         u"the units take 16 rows"_s},
    };
    // The baseline is a valid one-row layout, so each case's growth leaves out what the tool needs
    // just to start and check.
    const MeasuredRun baseline =
        runMeasured({u"check"_s, writeFile(folder, u"one.zrt"_s, "[Stem]\n" + goodRow)}, folder);
    ASSERT_EQ(baseline.status, 0) << baseline.err.toStdString();
    for (const Case &test : cases) {
        SCOPED_TRACE(test.what);
        const MeasuredRun run = runMeasured({u"check"_s, test.path}, folder);
        EXPECT_EQ(run.status, test.status);
        EXPECT_TRUE((run.out + run.err).contains(test.expected))
            << run.out.left(2000).toStdString() << run.err.toStdString();
        // No more than a small multiple of what it was allowed to read. The sanitizers'
        // quarantine keeps freed memory, so only the build for use can tell.
        if (!sanitized) {
            const long grewKiB = run.peakKiB - baseline.peakKiB;
            // With the 4 MiB bound that the expected message names, the limit is 16 × 4,194,304 /
            // 1024 = 65,536 KiB.
            EXPECT_LT(grewKiB, 16 * LayoutFiles::maxFileSize / 1024) << grewKiB << " KiB";
        }
    }
}

} // namespace
