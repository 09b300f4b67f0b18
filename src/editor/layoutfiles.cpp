#include "editor/layoutfiles.h"

#include "editor/stemlayout.h"
#include "editor/stemtablemodel.h"
#include "platform/dialogprovider.h"
#include "platform/wholefile.h"
#include "settings/configstore.h"
#include "text/textlines.h"
#include "text/zrsr.h"

#include <QFile>
#include <QFileInfo>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

enum class Section { Stems, Option, Ignored };

// The section header that a line names, or nothing when the line is a stem row.
// Spreadsheets pad a header with tabs and blanks. A saved row has more in its cells
// than a first cell starting with "[" (as "[M&E] Stem" with its name and port); one
// with nothing more would be saved as just such a padded header, so it is one.
std::optional<QStringView> sectionHeader(QStringView line)
{
    QStringView first;
    int field = 0;
    for (const QStringView part : line.tokenize(u'\t')) {
        if (field == 0)
            first = part.trimmed();
        else if (field <= StemTableModel::hiddenColumn && !part.trimmed().isEmpty())
            return std::nullopt;
        ++field;
    }
    if (!first.startsWith(u'['))
        return std::nullopt;
    return first;
}

// Hands each row text of layout text to `row` until it returns false; true when the
// text turns "Two Protools" on.
bool walkLayout(QStringView content, const std::function<bool(QStringView)> &row)
{
    bool twoProtools = false;
    Section section = Section::Stems;
    textlines::forEachLine(content, [&](QStringView line) {
        if (line.isEmpty())
            return true;
        if (const std::optional<QStringView> header = sectionHeader(line)) {
            if (header->compare(u"[Stem]"_s, Qt::CaseInsensitive) == 0)
                section = Section::Stems;
            else if (header->compare(u"[O/P2]"_s, Qt::CaseInsensitive) == 0)
                section = Section::Option;
            else
                section = Section::Ignored;
        } else if (section == Section::Stems) {
            return row(line);
        } else if (section == Section::Option &&
                   line.trimmed().compare(u"true"_s, Qt::CaseInsensitive) == 0) {
            twoProtools = true;
        }
        return true;
    });
    return twoProtools;
}

} // namespace

LayoutFiles::LayoutFiles(StemLayout &layout, ConfigStore &config, DialogProvider &dialogs,
                         QString documentsFolder, QObject *parent)
    : QObject(parent), m_layout(layout), m_config(config), m_dialogs(dialogs),
      m_documentsFolder(std::move(documentsFolder))
{
}

QString LayoutFiles::fileFilter()
{
    return u"zrtxt (*.zrt)"_s;
}

QString LayoutFiles::saveaszrtfile(const QString &name)
{
    QString extension = name;
    const QString stem = zrsr::splitstop(extension);
    QString path = m_dialogs.askSaveFileName(
        {u"Select a file name "_s, stem + u'.' + extension, m_documentsFolder, fileFilter()});
    if (path.isEmpty())
        return {};
    const QString dottedExtension = u'.' + extension;
    if (!QFileInfo(path).fileName().contains(dottedExtension, Qt::CaseInsensitive))
        path += dottedExtension;
    path = QFileInfo(path).absoluteFilePath();
    m_config.putstring(u"zrt_absolutepath"_s, path);
    return path;
}

QString LayoutFiles::openzrtfile(const QString &name)
{
    QString path = m_dialogs.askOpenFileName(
        {u"Select a Format file"_s, name, m_documentsFolder, fileFilter()});
    if (path.isEmpty())
        return {};
    path = QFileInfo(path).absoluteFilePath();
    m_config.putstring(u"zrt_absolutepath"_s, path);
    return path;
}

QStringList LayoutFiles::layoutLines(const StemTableModel &table, bool twoProtools)
{
    QStringList lines{u"[Stem]"_s};
    for (int row = 0; row < table.rowCount(); ++row)
        lines.append(table.getrow(row));
    lines.append(u"[O/P2]"_s);
    lines.append(twoProtools ? u"true"_s : u"false"_s);
    return lines;
}

QByteArray LayoutFiles::layoutBytes(const StemTableModel &table, bool twoProtools)
{
    QByteArray content;
    for (const QString &line : layoutLines(table, twoProtools))
        content += line.toUtf8() + '\n';
    return content;
}

bool LayoutFiles::ksave()
{
    const QString path = saveaszrtfile(u"VK-2_layout.zrt"_s);
    if (path.isEmpty())
        return false;
    const QByteArray content = layoutBytes(m_layout.table(), m_layout.cbop2());
    // Written beside the old file and renamed over it, so a failed save keeps it.
    const QString failure = wholefile::write(path, content);
    if (!failure.isEmpty()) {
        m_dialogs.showMessage(
            u"The layout could not be saved to %1: %2"_s.arg(QFileInfo(path).fileName(), failure));
        return false;
    }
    m_documentPath = path;
    m_layout.history().markUnmodified();
    emit fileUsed(path);
    return true;
}

void LayoutFiles::removeInterruptedSaves()
{
    wholefile::removePartials(m_documentsFolder);
    const QString lastPath = m_config.getstring(u"zrt_absolutepath"_s);
    if (m_config.cfound() && !lastPath.isEmpty())
        wholefile::removePartials(QFileInfo(lastPath).absolutePath());
}

bool LayoutFiles::readLayout(const QString &content, StemTableModel &table)
{
    // Inserted at once, so that a view lays the table out once.
    QList<QStringView> rows;
    const bool twoProtools = walkLayout(content, [&](QStringView row) {
        rows.append(row);
        return true;
    });
    table.appendRowTexts(rows);
    return twoProtools;
}

std::variant<LayoutFiles::Contents, QString> LayoutFiles::readFile(const QString &path)
{
    // Only a regular file can be a layout: opening a FIFO would wait for a writer, and a
    // device may never end.
    const QFileInfo info(path);
    if (info.isDir())
        return u"it is a folder"_s;
    if (info.exists() && !info.isFile())
        return u"it is not a regular file"_s;
    const QString tooLarge = u"it is larger than %1 MiB, far more than a layout holds"_s.arg(
        QString::number(maxFileSize / (1024 * 1024)));
    if (info.size() > maxFileSize)
        return tooLarge;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    if (file.isSequential())
        return u"it is not a regular file"_s;
    // A read cut short (a disk pulled, a share gone) would pass a part of the file for
    // the whole, and a save would then put that part over the file.
    const QByteArray bytes = file.read(maxFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        return file.errorString();
    if (bytes.size() > maxFileSize)
        return tooLarge;

    Contents contents;
    const QString text = QString::fromUtf8(bytes);
    contents.twoProtools = walkLayout(text, [&](QStringView row) {
        contents.rows.append(row.toString());
        return contents.rows.size() <= maxRows;
    });
    if (contents.rows.size() > maxRows)
        return u"it has more than %1 rows, far more than a layout holds"_s.arg(
            QString::number(maxRows));
    return contents;
}

void LayoutFiles::kload()
{
    loadFile(openzrtfile(u"format.zrt"_s));
}

bool LayoutFiles::loadFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    const std::variant<Contents, QString> read = readFile(path);
    if (const QString *failure = std::get_if<QString>(&read)) {
        m_dialogs.showMessage(u"The layout could not be read from %1: %2"_s.arg(
            QFileInfo(path).fileName(), *failure));
        return false;
    }
    return load(std::get<Contents>(read), path);
}

bool LayoutFiles::load(const Contents &contents, const QString &path)
{
    const QString fileName = QFileInfo(path).fileName();
    const bool recorded = m_layout.history().recordEdit([&] {
        m_layout.table().removeAllRows();
        emit loaded(fileName);
        QList<QStringView> rows;
        rows.reserve(contents.rows.size());
        for (const QString &row : contents.rows)
            rows.append(row);
        m_layout.table().appendRowTexts(rows);
        if (contents.twoProtools)
            m_layout.setCbop2(true);
        return u"Load "_s + fileName;
    });
    if (!recorded)
        return false;
    m_documentPath = QFileInfo(path).absoluteFilePath();
    // A file that says "false" leaves "Two Protools" on; a save would then write "true".
    if (m_layout.cbop2() == contents.twoProtools)
        m_layout.history().markUnmodified();
    else
        m_layout.history().markDiffersFromFile();
    emit fileUsed(m_documentPath);
    return true;
}
