/*
 * Guards the file actions of the layout document for the windows. Loading, clearing, opening and
 * quitting first ask whether to save changes, and none of them may run while a transfer holds the
 * table's edits. The recent-file list lives in the settings as numbered keys;
 * LayoutFiles::fileUsed moves a path to its front. The track sheet can also be exported as CSV.
 */
#include "editor/layoutdocument.h"

#include "editor/layoutfiles.h"
#include "editor/stemeditor.h"
#include "editor/stemlayout.h"
#include "editor/tracksheet.h"
#include "platform/dialogprovider.h"
#include "platform/wholefile.h"
#include "settings/configstore.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

QString recentKey(int position)
{
    // Position 0 gives the key "recentlayout1".
    return u"recentlayout"_s + QString::number(position + 1);
}

} // namespace

LayoutDocument::LayoutDocument(StemLayout &layout, LayoutFiles &files, StemEditor &editor,
                               ConfigStore &config, DialogProvider &dialogs,
                               QString documentsFolder, QLocale locale, QObject *parent)
    : QObject(parent), m_layout(layout), m_files(files), m_editor(editor), m_config(config),
      m_dialogs(dialogs), m_documentsFolder(std::move(documentsFolder)), m_locale(std::move(locale))
{
    connect(&m_files, &LayoutFiles::fileUsed, this, &LayoutDocument::remember);
}

QString LayoutDocument::displayName() const
{
    const QString path = m_files.documentPath();
    return path.isEmpty() ? u"Untitled"_s : QFileInfo(path).fileName();
}

bool LayoutDocument::modified() const
{
    return m_layout.history().modified();
}

bool LayoutDocument::saveChangesBefore(const QString &doing)
{
    // An emptied table is nothing to keep: a save would put nothing over a good file.
    if (!modified() || m_layout.table().rowCount() == 0)
        return true;
    const CautionAnswer answer =
        m_dialogs.askCaution({u"Save changes to %1 before %2?"_s.arg(displayName(), doing),
                              u"Your changes will be lost if you don't save them."_s, u"Save"_s,
                              u"Discard"_s, u"Cancel"_s});
    // Save continues only when the save succeeded, Discard continues without saving, and Cancel
    // stops what was asked.
    switch (answer) {
    case CautionAnswer::Action:
        return m_files.ksave();
    case CautionAnswer::Alternate:
        return true;
    case CautionAnswer::Cancel:
        break;
    }
    return false;
}

bool LayoutDocument::mayChange()
{
    // Edits are held while a layout is written to or read from the units, as the message says.
    if (!m_layout.history().editsHeld())
        return true;
    m_dialogs.showMessage(
        u"The stem table cannot change while a layout is written to or read from the units."_s);
    return false;
}

void LayoutDocument::load()
{
    if (mayChange() && saveChangesBefore(u"loading another layout"_s))
        m_files.kload();
}

bool LayoutDocument::save()
{
    return m_files.ksave();
}

void LayoutDocument::clearAll()
{
    if (mayChange() && saveChangesBefore(u"clearing the table"_s))
        m_editor.kclear();
}

bool LayoutDocument::mayQuit()
{
    // A logout asks first and closes the windows after: the answer stands for the table
    // as it was then.
    if (m_quitAgreedFor && modified() && *m_quitAgreedFor == m_layout.contents())
        return true;
    if (!saveChangesBefore(u"quitting"_s))
        return false;
    // The contents are recorded after any answer that lets the quit go on, whether the table was
    // saved or discarded.
    m_quitAgreedFor = m_layout.contents();
    return true;
}

void LayoutDocument::openFile(const QString &path)
{
    const QFileInfo file(path);
    if (!file.isFile()) {
        m_dialogs.showMessage(u"There is no layout file %1."_s.arg(QDir::toNativeSeparators(path)));
        return;
    }
    if (!mayChange() || !saveChangesBefore(u"opening %1"_s.arg(file.fileName())))
        return;
    // Kept as the open dialog keeps the file it chose.
    m_config.putstring(u"zrt_absolutepath"_s, file.absoluteFilePath());
    m_files.loadFile(file.absoluteFilePath());
}

QStringList LayoutDocument::recentFiles() const
{
    QStringList paths;
    for (int position = 0; position < recentLimit; ++position) {
        const QString path = m_config.getstring(recentKey(position));
        // Empty and repeated keys are skipped, so the list can be shorter than recentLimit.
        if (!path.isEmpty() && !paths.contains(path))
            paths.append(path);
    }
    return paths;
}

void LayoutDocument::openRecent(const QString &path)
{
    if (!QFileInfo(path).isFile()) {
        // A recent path whose file is gone is taken out of the list instead of opened.
        QStringList paths = recentFiles();
        paths.removeAll(path);
        storeRecentFiles(paths);
        m_dialogs.showMessage(u"The layout file %1 is no longer there; it leaves the list "
                              "of recent files."_s.arg(QDir::toNativeSeparators(path)));
        return;
    }
    openFile(path);
}

void LayoutDocument::remember(const QString &path)
{
    QStringList paths = recentFiles();
    paths.removeAll(path);
    // The used path moves to the front. For example, [a, b, c] with b used becomes [b, a, c];
    // storeRecentFiles() keeps only the first recentLimit paths.
    paths.prepend(path);
    storeRecentFiles(paths);
}

void LayoutDocument::storeRecentFiles(const QStringList &paths)
{
    for (int position = 0; position < recentLimit; ++position) {
        const QString key = recentKey(position);
        // Past the end of the list value() gives an empty string, which clears a key that held a
        // path.
        const QString path = paths.value(position);
        const QString stored = m_config.getstring(key);
        // The settings keep a value that differs only in letter case as it was; on most
        // disks here that is another file.
        if (stored != path && stored.compare(path, Qt::CaseInsensitive) == 0)
            m_config.putstring(key, QString());
        // A place never used takes no pair of the settings' fixed table.
        if (!path.isEmpty() || !stored.isEmpty())
            m_config.putstring(key, path);
    }
    emit recentFilesChanged();
}

bool LayoutDocument::exportCsv()
{
    // The suggested name follows the document: a table with no file gives "Untitled.csv".
    const QString stem = QFileInfo(displayName()).completeBaseName();
    QString path = m_dialogs.askSaveFileName(
        {u"Export the track sheet"_s, stem + u".csv"_s, m_documentsFolder, u"CSV (*.csv)"_s});
    if (path.isEmpty())
        return false;
    // A suffix is added only when none was typed: "sheet" becomes "sheet.csv", while "sheet.txt"
    // stays as it is.
    if (QFileInfo(path).suffix().isEmpty())
        path += u".csv"_s;
    const QString failure = wholefile::write(path, TrackSheet(m_layout.table()).csv(m_locale));
    if (!failure.isEmpty()) {
        m_dialogs.showMessage(u"The track sheet could not be exported to %1: %2"_s.arg(
            QFileInfo(path).fileName(), failure));
        return false;
    }
    return true;
}
