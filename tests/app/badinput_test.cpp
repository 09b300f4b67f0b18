/*
 * Feeds the program's logic hand-made bad inputs and checks each defined outcome: malformed
 * protocol replies, empty and oversized datagrams, unreadable or oversized layout files, garbage
 * settings files and a disk that fills up. Each table entry pairs a feed with a check and runs in
 * a fresh BadInputWorld, comparing the stem table's rows before and after. The full-disk test runs
 * in a forked child that holds its own small tmpfs mount. The child sends what it found wrong back
 * through a pipe, because its gtest assertions would not reach the parent.
 */
#include "editor/layoutfiles.h"
#include "editor/stemlayout.h"
#include "protocol/v2sr.h"
#include "settings/configstore.h"
#include "tests/app/workspaceworld.h"
#include "tests/support/layoutrows.h"
#include "tests/support/scripteddialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Decodes the hex, adds the extra bytes and lets v2sr::appendsum complete the message with its
// checksum.
QByteArray summed(const char *hex, const QByteArray &more = {})
{
    QByteArray message = QByteArray::fromHex(hex) + more;
    v2sr::appendsum(message);
    return message;
}

// The program's logic with a layout of two rows, fed one hand-made bad input.
class BadInputWorld : public WorkspaceWorld
{
public:
    BadInputWorld()
    {
        workspace.open();
        workspace.startHeartbeat();
        // Messages left by opening the workspace and starting the heartbeat are cleared, so a
        // check counts only later ones.
        dialogs.messages.clear();
        loadLayoutRows(workspace, {u"Music\tMx\tStem 1\t\t1\tL,R\tStereo\t2\t1\t\t\tO/P#1"_s,
                                   u"Effects\tFx\tStem 2\t\t1\tL,R\tStereo\t2\t3\t\t\tO/P#1"_s});
        workspace.links().setWindowShowing(true);
    }

    // Each row's text as getrow gives it, in table order.
    QStringList rows()
    {
        QStringList texts;
        for (int row = 0; row < workspace.stemTable().rowCount(); ++row)
            texts.append(workspace.stemTable().getrow(row));
        return texts;
    }

    // Loads the layout file at `path` as if the user had chosen it.
    void load(const QString &path)
    {
        // The scripted dialogs answer the next file request with this path, so kload opens it with
        // no user involved.
        dialogs.fileAnswers = {path};
        workspace.layoutFiles().kload();
    }
};

// One table entry: a name shown through SCOPED_TRACE, the input to feed, and the check that
// follows it.
struct BadInput
{
    const char *name;
    std::function<void(BadInputWorld &)> feed;
    // What must hold afterwards, besides that nothing threw.
    std::function<void(BadInputWorld &, const QStringList &rowsBefore)> check;
};

// The stem table's rows are as before and no message was shown. Any messages are joined with '|'
// into the failure text.
const auto tableUnchanged = [](BadInputWorld &world, const QStringList &rowsBefore) {
    EXPECT_EQ(world.rows(), rowsBefore);
    EXPECT_TRUE(world.dialogs.messages.isEmpty()) << qPrintable(world.dialogs.messages.join(u'|'));
};

// A layout file that could not be read is named in one message and used for nothing.
const auto unreadFile = [](const QString &fileName) {
    // The message must carry only the file name, not the path: /proc/self/mem is expected as
    // "mem".
    return [fileName](BadInputWorld &world, const QStringList &rowsBefore) {
        EXPECT_EQ(world.rows(), rowsBefore);
        // Only the file the table came from.
        EXPECT_EQ(world.workspace.document().recentFiles().size(), 1);
        ASSERT_EQ(world.dialogs.messages.size(), 1);
        EXPECT_TRUE(world.dialogs.messages.first().startsWith(
            u"The layout could not be read from %1: "_s.arg(fileName)))
            << qPrintable(world.dialogs.messages.first());
    };
};

TEST(BadInput, EveryHandMadeBadInputHasItsDefinedOutcome)
{
    const BadInput inputs[] = {
        {"a truncated stem-name reply changes nothing",
         [](BadInputWorld &world) {
             world.workspace.deviceProtocol().parsev2(QByteArray::fromHex("D95130") + "Dx");
         },
         tableUnchanged},
        {"n = 15 with three bytes is ignored whole",
         [](BadInputWorld &world) {
             world.workspace.deviceProtocol().parsev2(QByteArray::fromHex("1FB2D1"));
         },
         [](BadInputWorld &world, const QStringList &rowsBefore) {
             tableUnchanged(world, rowsBefore);
             const auto &image = world.workspace.deviceProtocol().bconfig();
             // The device's configuration image must stay all zero, so nothing of the short
             // message reached it.
             EXPECT_TRUE(
                 std::all_of(image.cbegin(), image.cend(), [](quint8 v) { return v == 0; }));
         }},
        {"a B2 report at address 60 fills the image's end and no more",
         [](BadInputWorld &world) {
             world.workspace.deviceProtocol().parsev2(
                 summed("1BB2023C", QByteArray::fromHex("0102030405060708")));
         },
         [](BadInputWorld &world, const QStringList &) {
             const auto &image = world.workspace.deviceProtocol().bconfig();
             // The eight bytes land in order from address 60, so address 60 holds 1, address 61
             // holds 2, and so on. The loop stops at imageSize, so only addresses inside the image
             // are checked.
             for (int address = 60; address < DeviceProtocol::imageSize; ++address)
                 EXPECT_EQ(image[std::size_t(address)], address - 59) << address;
         }},
        {"a discovery reply of 10,000 commas lists an empty unit and selects none",
         [](BadInputWorld &world) {
             // The reply holds only its leading tag and 10,000 empty fields.
             world.workspace.deviceTable().Udpparse("*ZRdev" + QByteArray(10000, ','),
                                                    u"127.0.0.9"_s);
         },
         [](BadInputWorld &world, const QStringList &) {
             EXPECT_EQ(world.workspace.deviceTable().list(1).rowCount(), 1);
             EXPECT_FALSE(world.workspace.links().fconnected(1));
             EXPECT_TRUE(world.workspace.links().log().lines().contains(u"Data Received"_s));
         }},
        {"a zero-length datagram is logged and ignored",
         [](BadInputWorld &world) {
             // Both receive paths get an empty datagram: the link's parser and the discovery
             // table's parser.
             world.workspace.links().udp2parse({}, QHostAddress(u"127.0.0.9"_s), 10006);
             world.workspace.deviceTable().Udpparse({}, u"127.0.0.9"_s);
         },
         [](BadInputWorld &world, const QStringList &rowsBefore) {
             tableUnchanged(world, rowsBefore);
             // Neither device list gained a row.
             EXPECT_EQ(world.workspace.deviceTable().list(0).rowCount() +
                           world.workspace.deviceTable().list(1).rowCount(),
                       0);
         }},
        {"a datagram of 65,507 bytes gives one bounded log line",
         [](BadInputWorld &world) {
             // Two prefix bytes plus 65,505 more make 65,507, the largest UDP payload over IPv4.
             // The log line must stay under 1000 characters and end with the 65505 count, which
             // leaves out the two prefix bytes.
             world.workspace.links().udp2parse("V2" + QByteArray(65505, '\x11'),
                                               QHostAddress(u"127.0.0.9"_s), 10006);
         },
         [](BadInputWorld &world, const QStringList &rowsBefore) {
             tableUnchanged(world, rowsBefore);
             const QStringList lines = world.workspace.links().log().lines();
             ASSERT_EQ(lines.size(), 1);
             EXPECT_LT(lines.first().size(), 1000);
             EXPECT_TRUE(lines.first().endsWith(u"65505 bytes"_s)) << qPrintable(lines.first());
         }},
        {"a layout file that is a folder says so and leaves the table as it was",
         [](BadInputWorld &world) {
             const QString path = world.folder.filePath(u"folder.zrt"_s);
             // A folder with a layout file's name exists, but it cannot be read as a file.
             ASSERT_TRUE(QDir().mkpath(path));
             world.load(path);
         },
         unreadFile(u"folder.zrt"_s)},
        {"a layout file whose read fails says so and leaves the table as it was",
         // Reading a process's own memory from address 0 fails after the open succeeds.
         [](BadInputWorld &world) { world.load(u"/proc/self/mem"_s); }, unreadFile(u"mem"_s)},
        {"a layout file gone before it is read says so and leaves the table as it was",
         [](BadInputWorld &world) { world.load(world.folder.filePath(u"gone.zrt"_s)); },
         unreadFile(u"gone.zrt"_s)},
        {"a FIFO is refused at once, without waiting for a writer",
         [](BadInputWorld &world) {
             const QString path = world.folder.filePath(u"fifo.zrt"_s);
             // Opening a FIFO for reading blocks until a writer opens it, and no writer ever does
             // here, so a load that waited would hang the test.
             ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
             world.load(path);
         },
         unreadFile(u"fifo.zrt"_s)},
        {"a device that never ends is refused unread",
         [](BadInputWorld &world) { world.load(u"/dev/zero"_s); }, unreadFile(u"zero"_s)},
        {"a file above the size bound is refused unread",
         [](BadInputWorld &world) {
             const QString path = world.folder.filePath(u"large.zrt"_s);
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             // Resizing sets the length, one byte past the bound, without writing any content.
             ASSERT_TRUE(file.resize(LayoutFiles::maxFileSize + 1));
             file.close();
             world.load(path);
         },
         unreadFile(u"large.zrt"_s)},
        {"a file of more rows than any layout is refused, not loaded in part",
         [](BadInputWorld &world) {
             const QString path = world.folder.filePath(u"rows.zrt"_s);
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             // The file is small, but its maxRows + 1 lines exceed the row bound, so the whole
             // load must be refused.
             file.write(QByteArray("x\n").repeated(LayoutFiles::maxRows + 1));
             file.close();
             world.load(path);
         },
         unreadFile(u"rows.zrt"_s)},
        {"a layout line of 1 MB loads as one row",
         [](BadInputWorld &world) {
             const QString path = world.folder.filePath(u"long.zrt"_s);
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             // A [Stem] section with one line of 1,048,576 'x' characters, a tab and "Long", then
             // an [O/P2] section. The check expects that single row and reads "Long" back from the
             // name column.
             file.write("[Stem]\n" + QByteArray(1 << 20, 'x') + "\tLong\n[O/P2]\nfalse\n");
             file.close();
             world.load(path);
         },
         [](BadInputWorld &world, const QStringList &) {
             ASSERT_EQ(world.workspace.stemTable().rowCount(), 1);
             EXPECT_EQ(world.workspace.stemTable().cell(0, StemTableModel::t_name), u"Long"_s);
         }},
    };
    // Each input gets a fresh world, so no case sees another case's rows, messages or device
    // image.
    for (const BadInput &input : inputs) {
        SCOPED_TRACE(input.name);
        BadInputWorld world;
        // The link log is cleared after construction, so the datagram case counts only its own
        // line.
        world.workspace.links().log().clear();
        const QStringList rowsBefore = world.rows();
        // EXPECT_NO_THROW records a throw and still lets the check run.
        EXPECT_NO_THROW(input.feed(world));
        input.check(world, rowsBefore);
    }
}

TEST(BadInput, SettingsFilesOfBinaryBytesOrTenMegabytesLoadAndSaveBackBounded)
{
    QByteArray binary;
    // 37 is odd, so byte * 37 runs through all 256 byte values in every 256 steps. The 4096 bytes
    // therefore hold each value 16 times.
    for (int byte = 0; byte < 4096; ++byte)
        binary.append(char(byte * 37));
    // The second content is 10 << 20 = 10,485,760 bytes of 'k' with no line break.
    for (const QByteArray &content : {binary, QByteArray(10 << 20, 'k')}) {
        QTemporaryDir folder;
        {
            QFile file(QDir(folder.path()).filePath(u"vk-2.ini"_s));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        ConfigStore store(folder.path());
        // Garbage still loads, and the test expects fmtindex, which it lacks, to read as -1.
        ASSERT_EQ(store.initconfig(u"vk-2"_s), ConfigStore::LoadResult::Loaded);
        EXPECT_EQ(store.getint(u"fmtindex"_s), -1);
        // What it writes back loads into the same table.
        ConfigStore again{QString()};
        again.loadContent(store.content());
        EXPECT_EQ(again.content(), store.content());
    }
}

// The settings folder and the layout's folder on a disk that fills up: a small tmpfs,
// mounted in a mount namespace of a child process so that no one else sees it.
class FullDisk
{
public:
    // What the child found wrong; empty when all held.
    QStringList faults;

    // Records a fault instead of failing a gtest assertion, because the forked child's assertions
    // would not reach the parent's report.
    void expect(bool condition, const QString &fault)
    {
        if (!condition)
            faults.append(fault);
    }

    static QByteArray read(const QString &path)
    {
        QFile file(path);
        // A file that is absent or cannot be opened reads as empty, which the first check treats
        // as nothing saved.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Writes until the disk refuses; true when it did.
    static bool fill(const QString &path)
    {
        // The file is unbuffered, so each write reaches the file system at once and a full disk
        // shows up right away as a short write.
        QFile filler(path);
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size()) {
        }
        // A byte may still fit in the last block; then nothing does.
        while (filler.write("f", 1) == 1) {
        }
        return true;
    }

    void run(const QString &folder)
    {
        // A real store, layout and layout-file handler on the tmpfs folder, with scripted dialogs
        // answering the save request.
        ConfigStore config(folder);
        config.initconfig(u"vk-2"_s);
        ScriptedDialogs dialogs;
        StemLayout layout(config);
        LayoutFiles files(layout, config, dialogs, folder);
        const QString layoutPath = QDir(folder).filePath(u"mix.zrt"_s);
        config.putstring(u"oprefix"_s, u"before"_s);
        layout.table().Rowadd(u"Music\tMx\tStem 1\t\t1\tL,R\tStereo\t2\t1\t\t\tO/P#1"_s);
        dialogs.fileAnswers = {layoutPath};
        files.ksave();
        // The bytes of both files before the disk fills, so the test can later show that a failed
        // save left them as they were.
        const QByteArray settingsBefore = read(config.filePath());
        const QByteArray layoutBefore = read(layoutPath);
        expect(!settingsBefore.isEmpty() && !layoutBefore.isEmpty(), u"nothing saved at first"_s);

        QStringList reports;
        // Every write failure the store reports is collected, so the test can count how often the
        // user would be told.
        config.setWriteFailureHandler([&reports](const QString &text) { reports.append(text); });
        const QString fillerPath = QDir(folder).filePath(u"filler"_s);
        expect(fill(fillerPath), u"the disk could not be filled"_s);

        // Two changes on a full disk: both must be kept in memory, with only one report between
        // them.
        config.putstring(u"oprefix"_s, u"after"_s);
        config.putstring(u"oqty"_s, u"3"_s);
        expect(reports.size() == 1, u"%1 failure reports instead of one"_s.arg(reports.size()));
        expect(!reports.isEmpty() &&
                   reports.first().startsWith(u"The settings cannot be saved ("_s),
               u"the report: "_s + reports.value(0));
        expect(config.getstring(u"oprefix"_s) == u"after"_s, u"the value was not kept"_s);
        // The file on disk must still hold its earlier content, not a partly written one.
        expect(read(config.filePath()) == settingsBefore, u"the settings file changed"_s);

        layout.table().Rowadd(u"Effects\tFx\tStem 2\t\t1\tL,R\tStereo\t2\t3\t\t\tO/P#1"_s);
        dialogs.fileAnswers = {layoutPath};
        files.ksave();
        expect(read(layoutPath) == layoutBefore, u"the layout file changed"_s);
        expect(dialogs.messages.size() == 1 && dialogs.messages.first().startsWith(
                                                   u"The layout could not be saved to mix.zrt: "_s),
               u"the layout message: "_s + dialogs.messages.join(u'|'));
        // Hidden and system files are included, so a temporary file left behind by a failed save
        // would show up.
        const QStringList left =
            QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        expect(left == QStringList({u"filler"_s, u"mix.zrt"_s, u"vk-2.ini"_s}),
               u"files left: "_s + left.join(u", "_s));

        // Room again: the next change is saved, and a later failure is told again.
        QFile::remove(fillerPath);
        config.putstring(u"oprefix"_s, u"later"_s);
        // A second store reads the file afresh. It must hold the newest value and also oqty, which
        // was set only while the disk was full.
        ConfigStore reread(folder);
        reread.initconfig(u"vk-2"_s);
        expect(reread.getstring(u"oprefix"_s) == u"later"_s, u"not saved once there was room"_s);
        expect(reread.getstring(u"oqty"_s) == u"3"_s, u"a value kept in memory was lost"_s);
        // Filling the disk again must bring a second report, so the single report starts over
        // after a successful save.
        fill(fillerPath);
        config.putstring(u"oprefix"_s, u"full again"_s);
        expect(reports.size() == 2, u"a second full disk was not told"_s);
    }
};

bool writeProcFile(const char *name, const QByteArray &content)
{
    // Writes to a file under the calling process's /proc/self/. Returns true only when the file
    // opened and took every byte.
    QFile file(QLatin1StringView("/proc/self/") + QLatin1StringView(name));
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

TEST(BadInput, AFullDiskKeepsTheSettingsAndLayoutFilesAndSaysSoOnce)
{
    // The child exits with 77 when it cannot set up its mount, and the parent turns that into a
    // skip.
    constexpr int skipped = 77;
    QTemporaryDir mountPoint;
    ASSERT_TRUE(mountPoint.isValid());
    const QString folder = mountPoint.path();
    int pipeEnds[2];
    // The child sends its fault texts through this pipe, and the parent reads them until end of
    // file.
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child closes the read end and the parent closes the write end, so the parent's read
        // sees end of file once the child exits.
        close(pipeEnds[0]);
        const uid_t user = getuid();
        const gid_t group = getgid();
        // Without root a user namespace gives the right to mount; the test's own user
        // is mapped into it, so that the files it makes have an owner.
        const bool ownMounts =
            unshare(CLONE_NEWNS) == 0 ||
            (unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 && writeProcFile("setgroups", "deny") &&
             writeProcFile("uid_map",
                           QByteArray::number(user) + ' ' + QByteArray::number(user) + " 1") &&
             writeProcFile("gid_map",
                           QByteArray::number(group) + ' ' + QByteArray::number(group) + " 1"));
        // Private, so that the mount does not spread back to the machine's mounts.
        if (!ownMounts || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=256k") != 0)
            _exit(skipped);
        // The mount is in place, so everything from here runs on the 256 KiB tmpfs.
        FullDisk disk;
        disk.run(folder);
        const QByteArray faults = disk.faults.join(u'\n').toUtf8();
        const bool told =
            write(pipeEnds[1], faults.constData(), size_t(faults.size())) == ssize_t(faults.size());
        // _exit ends the child without running the exit handlers and static destructors of its
        // copy of the test program. The status is 0 only when no fault was found and all the text
        // was sent.
        _exit(disk.faults.isEmpty() && told ? 0 : 1);
    }
    close(pipeEnds[1]);
    QByteArray faults;
    char buffer[512];
    // Reads in 512-byte pieces until end of file or an error.
    for (ssize_t got = 0; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        faults.append(buffer, got);
    close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == skipped)
        GTEST_SKIP() << "no mount namespace of its own for a small tmpfs";
    // The fault text is printed with any failure.
    EXPECT_EQ(WEXITSTATUS(status), 0) << faults.toStdString();
    EXPECT_TRUE(faults.isEmpty()) << faults.toStdString();
}

} // namespace
