#include "wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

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

} // namespace

namespace wholefile {

QString write(const QString &path, const QByteArray &content)
{
    QFileInfo target(path);
    // A link stays a link: the file it names is the one saved.
    if (target.isSymLink() && target.exists())
        target = QFileInfo(target.canonicalFilePath());
    if (target.isDir())
        return u"it is a folder"_s;
    QTemporaryFile partial(target.absolutePath() + u"/."_s + target.fileName() + u".XXXXXX"_s +
                           QLatin1StringView(partialSuffix));
    if (!partial.open())
        return partial.errorString();
    if (target.exists()) {
        if (!partial.setPermissions(target.permissions()))
            return partial.errorString();
    } else if (fchmod(partial.handle(), 0666 & ~currentUmask()) != 0) {
        return systemError();
    }
    if (partial.write(content) != content.size() || !partial.flush())
        return partial.errorString();
    // On the disk before the rename, so that a power cut leaves one whole file.
    if (fsync(partial.handle()) != 0)
        return systemError();
    // Qt's own rename refuses to replace a file; the system's replaces it in one step.
    if (::rename(QFile::encodeName(partial.fileName()).constData(),
                 QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        return systemError();
    partial.setAutoRemove(false);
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
    for (const QString &name : partials)
        removed += int(directory.remove(name));
    return removed;
}

} // namespace wholefile
