#include "settings/configstore.h"

#include "platform/diskfile.h"
#include "platform/wholefile.h"
#include "text/numbertext.h"
#include "text/textlines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// A line end inside a key or value would shift every later line of the file.
QString withoutLineEnds(QString text)
{
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

void reportOnStandardError(const QString &line)
{
    std::fprintf(stderr, "vk-layout: %s\n", qPrintable(line));
}

} // namespace

ConfigStore::ConfigStore(QString folder) : m_folder(std::move(folder)) {}

QString ConfigStore::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString ConfigStore::filePath() const
{
    if (m_folder.isEmpty() || m_filename.isEmpty())
        return {};
    return QDir(m_folder).filePath(m_filename);
}

ConfigStore::LoadResult ConfigStore::initconfig(const QString &name)
{
    m_filename = name + u".ini"_s;
    if (m_folder.isEmpty())
        return LoadResult::DirectoryMissing;

    removeStaleTemporaries();
    // A folder that does not exist yet is created by the first save, so it only
    // means that the file is missing.
    QFile file(filePath());
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return LoadResult::FileMissing;

    loadContent(file.readAll());
    return LoadResult::Loaded;
}

void ConfigStore::loadContent(QByteArrayView content)
{
    // Lines past the table are never split, however long the file.
    const QString text = QString::fromUtf8(content);
    const QList<QStringView> lines = textlines::splitLineViews(text, entryCount);
    for (qsizetype entry = 0; entry < entryCount; ++entry)
        m_parray.at(std::size_t(entry)) =
            entry < lines.size() ? lines.at(entry).toString() : QString();
}

QByteArray ConfigStore::content() const
{
    // Joined first and converted once: a conversion a line would be 256 conversions.
    qsizetype length = 0;
    for (const QString &entry : m_parray)
        length += entry.size() + 1;
    QString text;
    text.reserve(length);
    for (const QString &entry : m_parray) {
        text += entry;
        text += u'\n';
    }
    return text.toUtf8();
}

int ConfigStore::findconfig(const QString &key)
{
    m_cfound = false;
    for (int pair = 0; pair < pairCount; ++pair) {
        const QString &storedKey = m_parray.at(2 * std::size_t(pair));
        if (storedKey.isEmpty())
            return pair;
        if (storedKey.compare(key, Qt::CaseInsensitive) == 0) {
            m_cfound = true;
            return pair;
        }
    }
    return -1;
}

QString ConfigStore::getstring(const QString &key)
{
    const int pair = findconfig(key);
    return m_cfound ? m_parray.at(2 * std::size_t(pair) + 1) : QString();
}

int ConfigStore::getint(const QString &key)
{
    const int pair = findconfig(key);
    return m_cfound ? numbertext::numericValue(m_parray.at(2 * std::size_t(pair) + 1)) : -1;
}

bool ConfigStore::getbool(const QString &key)
{
    const int pair = findconfig(key);
    return m_cfound &&
           m_parray.at(2 * std::size_t(pair) + 1).compare(u"true"_s, Qt::CaseInsensitive) == 0;
}

void ConfigStore::putconfig(const QString &key, const QString &value)
{
    const QString text = withoutLineEnds(value);
    const int pair = findconfig(key);
    if (pair < 0) {
        reportOnStandardError(u"settings table full, \"%1\" not stored"_s.arg(key));
        return;
    }
    m_parray.at(2 * std::size_t(pair)) = withoutLineEnds(key);
    QString &storedValue = m_parray.at(2 * std::size_t(pair) + 1);
    if (storedValue.compare(text, Qt::CaseInsensitive) == 0)
        return;
    storedValue = text;
    saveconfig();
}

void ConfigStore::putconfig(const QString &key, int value)
{
    putconfig(key, QString::number(value));
}

void ConfigStore::putstring(const QString &key, const QString &value)
{
    putconfig(key, value);
}

void ConfigStore::putint(const QString &key, int value)
{
    putconfig(key, value);
}

void ConfigStore::putbool(const QString &key, bool value)
{
    putconfig(key, value ? u"true"_s : u"false"_s);
}

void ConfigStore::saveconfig()
{
    if (m_inAction) {
        m_savePending = true;
        return;
    }
    writeFile();
}

void ConfigStore::actionStarted()
{
    m_inAction = true;
}

void ConfigStore::actionFinished() noexcept
{
    m_inAction = false;
    if (!m_savePending)
        return;
    m_savePending = false;
    try {
        writeFile();
    } catch (...) {
        // Reporting a failure is all a save can do; it must not end the action's end.
    }
}

void ConfigStore::setWriteFailureHandler(std::function<void(const QString &)> handler)
{
    m_writeFailureHandler = std::move(handler);
}

void ConfigStore::writeFile()
{
    const QString path = filePath();
    if (path.isEmpty()) {
        reportWriteFailure(u"no folder for the settings file"_s);
        return;
    }

    if (QFileInfo::exists(path)) {
        QFile existing(path);
        if (!existing.open(QIODevice::ReadWrite)) {
            reportWriteFailure(u"cannot write %1: %2"_s.arg(path, existing.errorString()));
            return;
        }
    }

    // Written to a partial file and renamed over the old one, so a crash or a full disk
    // never leaves a torn settings file. Only where the folder takes no new file is the
    // file written in place.
    QDir().mkpath(m_folder);
    const QByteArray text = content();
    QString failure = wholefile::write(path, text);
    if (!failure.isEmpty() && QFileInfo::exists(path) && !QFileInfo(m_folder).isWritable())
        failure = writeInPlace(path, text);
    if (failure.isEmpty()) {
        ++m_fileWrites;
        m_failureReported = false;
        return;
    }
    reportWriteFailure(u"cannot create %1: %2"_s.arg(path, failure));
}

QString ConfigStore::writeInPlace(const QString &path, const QByteArray &text)
{
    // Room for the whole text is taken before the first byte is changed, so that a full
    // disk leaves the old file as it was.
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return file.errorString();
    if (QString failure = diskfile::reserve(file, text.size()); !failure.isEmpty())
        return failure;
    if (file.write(text) != text.size() || !file.resize(text.size()) || !file.flush())
        return file.errorString();
    if (QString failure = diskfile::syncToDisk(file); !failure.isEmpty())
        return failure;
    return {};
}

void ConfigStore::reportWriteFailure(const QString &reason)
{
    if (m_failureReported)
        return;
    m_failureReported = true;
    reportOnStandardError(u"settings not saved: "_s + reason);
    if (m_writeFailureHandler)
        m_writeFailureHandler(u"The settings cannot be saved (%1). The program goes on with "
                              "the settings it has; changes are lost when it ends."_s.arg(reason));
}

void ConfigStore::removeStaleTemporaries() const
{
    // A save cut short leaves its partial file, named so that no file of the user's
    // can be taken for one.
    wholefile::removePartials(m_folder);
}

void ConfigStore::getwindowpoz(QPoint &position, const QString &name)
{
    const int left = getint(name + u"_left"_s);
    if (m_cfound)
        position.setX(left);
    const int top = getint(name + u"_top"_s);
    if (m_cfound)
        position.setY(std::max(top, 30));
}

void ConfigStore::putwindowpoz(const QPoint &position, const QString &name)
{
    putint(name + u"_left"_s, position.x());
    putint(name + u"_top"_s, position.y());
}

void ConfigStore::getwindowsize(QSize &size, const QString &name)
{
    const int width = getint(name + u"_width"_s);
    if (m_cfound)
        size.setWidth(width);
    const int height = getint(name + u"_height"_s);
    if (m_cfound)
        size.setHeight(height);
}

void ConfigStore::putwindowsize(const QSize &size, const QString &name)
{
    putint(name + u"_width"_s, size.width());
    putint(name + u"_height"_s, size.height());
}
