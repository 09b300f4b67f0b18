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

bool LayoutFiles::ksave()
{
    const QString path = saveaszrtfile(u"VK-2_layout.zrt"_s);
    if (path.isEmpty())
        return false;
    QByteArray content;
    for (const QString &line : layoutLines(m_layout.table(), m_layout.cbop2()))
        content += line.toUtf8() + '\n';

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
    bool twoProtools = false;
    Section section = Section::Stems;
    // Inserted at once, so that a view lays the table out once.
    QList<QStringView> rows;
    for (const QStringView line : textlines::splitLineViews(content)) {
        if (line.isEmpty())
            continue;
        if (const std::optional<QStringView> header = sectionHeader(line)) {
            if (header->compare(u"[Stem]"_s, Qt::CaseInsensitive) == 0)
                section = Section::Stems;
            else if (header->compare(u"[O/P2]"_s, Qt::CaseInsensitive) == 0)
                section = Section::Option;
            else
                section = Section::Ignored;
        } else if (section == Section::Stems) {
            rows.append(line);
        } else if (section == Section::Option &&
                   line.trimmed().compare(u"true"_s, Qt::CaseInsensitive) == 0) {
            twoProtools = true;
        }
    }
    table.appendRowTexts(rows);
    return twoProtools;
}

void LayoutFiles::kload()
{
    loadFile(openzrtfile(u"format.zrt"_s));
}

bool LayoutFiles::loadFile(const QString &path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    QFile file(path);
    // A read cut short (a disk pulled, a share gone) would pass a part of the file for
    // the whole, and a save would then put that part over the file.
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (file.error() != QFileDevice::NoError) {
        m_dialogs.showMessage(u"The layout could not be read from %1: %2"_s.arg(
            QFileInfo(path).fileName(), file.errorString()));
        return false;
    }
    const QString content = QString::fromUtf8(bytes);

    const QString fileName = QFileInfo(path).fileName();
    bool fileTwoProtools = false;
    m_layout.history().record([&] {
        m_layout.table().removeAllRows();
        emit loaded(fileName);
        fileTwoProtools = readLayout(content, m_layout.table());
        if (fileTwoProtools)
            m_layout.setCbop2(true);
        return u"Load "_s + fileName;
    });
    m_documentPath = QFileInfo(path).absoluteFilePath();
    // A file that says "false" leaves "Two Protools" on; a save would then write "true".
    if (m_layout.cbop2() == fileTwoProtools)
        m_layout.history().markUnmodified();
    else
        m_layout.history().markDiffersFromFile();
    emit fileUsed(m_documentPath);
    return true;
}
