#include "platform/wholefile.h"

#include "platform/diskfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

using namespace Qt::StringLiterals;

namespace {

// The partial file's name keeps this much of the file's own, so that a long name
// still leaves room for the rest.
constexpr qsizetype keptNameLength = 100;

// The file a save replaces: a link, even one that names nothing yet, stays a link.
QString savedPath(const QString &path)
{
    const QFileInfo link(path);
    if (!link.isSymLink())
        return link.absoluteFilePath();
    return QFileInfo(link.symLinkTarget()).absoluteFilePath();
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
    if (target.exists() && diskfile::isReadOnly(target.absoluteFilePath()))
        return u"the file is read-only"_s;
    return {};
}

QString write(const QString &path, const QByteArray &content)
{
    const QString refused = refusal(path);
    if (!refused.isEmpty())
        return refused;
    const QFileInfo target(savedPath(path));
    QTemporaryFile partial(target.absolutePath() + u"/."_s +
                           target.fileName().left(keptNameLength) + u".XXXXXX"_s +
                           QLatin1StringView(partialSuffix));
    if (!partial.open())
        return partial.errorString();
    // Held while the partial file exists, so that another copy of the program starting
    // meanwhile leaves it alone.
    diskfile::lock(partial, true);
    if (QString failure = diskfile::takeOverMetadata(partial, target.absoluteFilePath());
        !failure.isEmpty())
        return failure;
    if (partial.write(content) != content.size() || !partial.flush())
        return partial.errorString();
    // On the disk before the rename, so that a power cut leaves one whole file.
    if (QString failure = diskfile::syncToDisk(partial); !failure.isEmpty())
        return failure;
    if (QString failure = diskfile::replace(partial, target.absoluteFilePath()); !failure.isEmpty())
        return failure;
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
    for (const QString &name : partials) {
        QFile partial(directory.filePath(name));
        // A partial file that a running save holds is not left over.
        if (!partial.open(QIODevice::ReadOnly) || !diskfile::lock(partial, false))
            continue;
        removed += int(partial.remove());
    }
    return removed;
}

} // namespace wholefile
