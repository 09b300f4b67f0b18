#include "platform/wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The partial file's name keeps this much of the file's own, so that a long name
// still leaves room for the rest.
constexpr qsizetype keptNameLength = 100;

// Read from the process's status rather than set and reset, which would race with any
// other thread that creates a file meanwhile.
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

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The file a save replaces: a link, even one that names nothing yet, stays a link.
QString savedPath(const QString &path)
{
    const QFileInfo link(path);
    if (!link.isSymLink())
        return link.absoluteFilePath();
    return QFileInfo(link.symLinkTarget()).absoluteFilePath();
}

// The new file gets the old one's mode and, where the system lets it, its owner; a new
// file what the umask allows.
bool takeOverMetadata(int descriptor, const QByteArray &target)
{
    struct stat old
    {
    };
    if (stat(target.constData(), &old) != 0)
        return errno == ENOENT && fchmod(descriptor, 0666 & ~currentUmask()) == 0;
    if (fchmod(descriptor, old.st_mode & 07777) != 0)
        return false;
    // Only root may give a file away; anyone else keeps the file as theirs.
    if (fchown(descriptor, old.st_uid, old.st_gid) != 0 && errno != EPERM)
        return false;
    return true;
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

namespace wholefile {

QString refusal(const QString &path)
{
    const QFileInfo target(savedPath(path));
    if (target.isDir())
        return u"it is a folder"_s;
    // A FIFO or a device would be replaced by a file of the same name.
    if (target.exists() && !target.isFile())
        return u"it is not a regular file"_s;
    // Renaming over a file needs only the folder's permission; a file the user made
    // read-only stays as it is.
    if (target.exists() &&
        access(QFile::encodeName(target.absoluteFilePath()).constData(), W_OK) != 0)
        return u"the file is read-only"_s;
    return {};
}

QString write(const QString &path, const QByteArray &content)
{
    const QString refused = refusal(path);
    if (!refused.isEmpty())
        return refused;
    const QFileInfo target(savedPath(path));
    const QByteArray targetName = QFile::encodeName(target.absoluteFilePath());
    QTemporaryFile partial(target.absolutePath() + u"/."_s +
                           target.fileName().left(keptNameLength) + u".XXXXXX"_s +
                           QLatin1StringView(partialSuffix));
    if (!partial.open())
        return partial.errorString();
    // Held while the partial file exists, so that another copy of the program starting
    // meanwhile leaves it alone.
    flock(partial.handle(), LOCK_EX);
    if (!takeOverMetadata(partial.handle(), targetName))
        return systemError();
    if (partial.write(content) != content.size() || !partial.flush())
        return partial.errorString();
    // On the disk before the rename, so that a power cut leaves one whole file.
    if (fsync(partial.handle()) != 0)
        return systemError();
    // Qt's own rename refuses to replace a file; the system's replaces it in one step.
    if (::rename(QFile::encodeName(partial.fileName()).constData(), targetName.constData()) != 0)
        return systemError();
    partial.setAutoRemove(false);
    syncFolder(target.absolutePath());
    return {};
}

int removePartials(const QString &folder)
{
    if (folder.isEmpty())
        return 0;
    QDir directory(folder);
    const QStringList partials =
        directory.entryList({u".*.??????"_s + QLatin1StringView(partialSuffix)},
                            QDir::Files | QDir::Hidden | QDir::System);
    int removed = 0;
    for (const QString &name : partials) {
        QFile partial(directory.filePath(name));
        // A partial file that a running save holds is not left over.
        if (!partial.open(QIODevice::ReadOnly) || flock(partial.handle(), LOCK_EX | LOCK_NB) != 0)
            continue;
        removed += int(partial.remove());
    }
    return removed;
}

} // namespace wholefile
