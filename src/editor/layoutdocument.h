#pragma once

#include "editor/stemlayout.h"

#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class ConfigStore;
class DialogProvider;
class LayoutFiles;
class StemEditor;

// The layout as a document: its file, whether it holds unsaved changes, and the
// question before an action would throw them away; the files used lately; the export
// of its track sheet.
class LayoutDocument final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LayoutDocument)

public:
    static constexpr int recentLimit = 8;

    // `locale` is the user's: the exported sheet is written for its spreadsheets.
    LayoutDocument(StemLayout &layout, LayoutFiles &files, StemEditor &editor, ConfigStore &config,
                   DialogProvider &dialogs, QString documentsFolder, QLocale locale,
                   QObject *parent = nullptr);

    // The file's name, or "Untitled" before the layout was loaded or saved.
    QString displayName() const;
    bool modified() const;

    // With unsaved changes, asks whether to save them before `doing` (as "quitting");
    // true when the action may go on: nothing was unsaved, the user discarded the
    // changes, or the save went through.
    bool saveChangesBefore(const QString &doing);
    // False, after saying why, while a transfer holds the table's edits.
    bool mayChange();

    // "Load", "Save" and "All", the first and last asking before changes are lost.
    void load();
    bool save();
    void clearAll();
    // Once the user let the program quit with the table as it is, it is not asked again
    // until the table changes.
    bool mayQuit();
    // A file named on the command line, dropped on the window or chosen from the recent
    // files, loaded as "Load" would load it.
    void openFile(const QString &path);

    // The layout files loaded or saved lately, the last one first.
    QStringList recentFiles() const;
    // A file that has gone is named in a message and leaves the list.
    void openRecent(const QString &path);

    // The track sheet as CSV for the locale's spreadsheets, to a file the user chooses;
    // true once written.
    bool exportCsv();

signals:
    void recentFilesChanged();

private:
    void remember(const QString &path);
    void storeRecentFiles(const QStringList &paths);

    StemLayout &m_layout;
    LayoutFiles &m_files;
    StemEditor &m_editor;
    ConfigStore &m_config;
    DialogProvider &m_dialogs;
    QString m_documentsFolder;
    QLocale m_locale;
    std::optional<StemLayout::Contents> m_quitAgreedFor;
};
