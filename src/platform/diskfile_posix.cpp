#include "platform/diskfile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QString systemError(int error = errno)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Read from the process's status rather than set and reset, which would race with any
// other thread that creates a file meanwhile. Systems without /proc (macOS) take the
// usual default.
mode_t currentUmask()
{
    QFile status(u"/proc/self/status"_s);
    // The file claims no size: it is read whole rather than line by line to its end.
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool octal = false;
                const uint mask = line.mid(6).trimmed().toUInt(&octal, 8);
                if (octal)
                    return mode_t(mask);
            }
        }
    }
    return 022;
}

// The rename reaches the disk with the folder's entry.
void syncFolder(const QString &folder)
{
    const int descriptor = open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (descriptor >= 0) {
        fsync(descriptor);
        close(descriptor);
    }
}

} // namespace

namespace diskfile {

bool isReadOnly(const QString &path)
{
    return access(QFile::encodeName(path).constData(), W_OK) != 0;
}

bool lock(QFileDevice &file, bool wait)
{
    return flock(file.handle(), wait ? LOCK_EX : LOCK_EX | LOCK_NB) == 0;
}

// The new file gets the old one's mode and, where the system lets it, its owner; a new
// file what the umask allows.
QString takeOverMetadata(QFileDevice &partial, const QString &target)
{
    const int descriptor = partial.handle();
    struct stat old
    {
    };
    if (stat(QFile::encodeName(target).constData(), &old) != 0) {
        if (errno == ENOENT && fchmod(descriptor, 0666 & ~currentUmask()) == 0)
            return {};
        return systemError();
    }
    if (fchmod(descriptor, old.st_mode & 07777) != 0)
        return systemError();
    // Only root may give a file away; anyone else keeps the file as theirs.
    if (fchown(descriptor, old.st_uid, old.st_gid) != 0 && errno != EPERM)
        return systemError();
    return {};
}

QString syncToDisk(QFileDevice &file)
{
#ifdef Q_OS_DARWIN
    // macOS's fsync leaves the data in the drive's cache; F_FULLFSYNC empties it. Some
    // file systems (network shares) refuse it and take fsync instead.
    if (fcntl(file.handle(), F_FULLFSYNC) == 0)
        return {};
#endif
    return fsync(file.handle()) == 0 ? QString() : systemError();
}

QString reserve(QFileDevice &file, qint64 size)
{
#ifdef Q_OS_DARWIN
    // macOS has no posix_fallocate. F_PREALLOCATE takes the blocks without changing the
    // size; ftruncate then gives the size posix_fallocate would, in blocks now held.
    if (size <= file.size())
        return {};
    fstore_t store{};
    store.fst_flags = F_ALLOCATEALL;
    store.fst_posmode = F_PEOFPOSMODE;
    store.fst_offset = 0;
    store.fst_length = off_t(size - file.size());
    if (fcntl(file.handle(), F_PREALLOCATE, &store) != 0)
        return systemError();
    return ftruncate(file.handle(), off_t(size)) == 0 ? QString() : systemError();
#else
    const int error = posix_fallocate(file.handle(), 0, off_t(size));
    return error == 0 ? QString() : systemError(error);
#endif
}

QString replace(QFileDevice &partial, const QString &target)
{
    // Qt's own rename refuses to replace a file; the system's replaces it in one step.
    if (::rename(QFile::encodeName(partial.fileName()).constData(),
                 QFile::encodeName(target).constData()) != 0)
        return systemError();
    partial.close();
    syncFolder(QFileInfo(target).absolutePath());
    return {};
}

} // namespace diskfile
