#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <variant>

class ConfigStore;
class DialogProvider;
class StemLayout;
class StemTableModel;

// Layout files: "[Stem]", one row text per table row, "[O/P2]" and the "Two
// Protools" option, saved from and loaded into the stem table.
class LayoutFiles final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LayoutFiles)

public:
    LayoutFiles(StemLayout &layout, ConfigStore &config, DialogProvider &dialogs,
                QString documentsFolder, QObject *parent = nullptr);

    static QString fileFilter();

    // The dialogs: the chosen file's full path, or an empty text when cancelled.
    QString saveaszrtfile(const QString &name);
    QString openzrtfile(const QString &name);

    // "Save": true once the layout is in the chosen file.
    bool ksave();
    // "Load": the open dialog, then loadFile().
    void kload();
    // Files above this size are refused unread: a real layout is a few kilobytes.
    static constexpr qint64 maxFileSize = 4 * 1024 * 1024;
    // Far more rows than a layout has; a table of this many still costs little memory.
    static constexpr int maxRows = 4096;

    // What a layout file holds.
    struct Contents
    {
        QStringList rows;
        bool twoProtools = false;
    };
    // The layout in the file at `path`, or why it is none to load: missing, not a
    // regular file, too large, unreadable, or with more rows than any layout. Never
    // blocks on a FIFO or a device, and reads no more than the bound.
    static std::variant<Contents, QString> readFile(const QString &path);

    // Loads the layout file at `path` as "Load" does once its dialog has chosen it;
    // false, after a message, when it cannot be read (nothing changes then).
    bool loadFile(const QString &path);
    // Puts what readFile() found in the file at `path` into the table, as one undo step;
    // false, changing nothing, while edits are held.
    bool load(const Contents &contents, const QString &path);
    // The file the layout was last loaded from or saved to; empty before either.
    QString documentPath() const { return m_documentPath; }
    // Removes what saves cut short left beside layout files: in the documents folder
    // and in the folder of the last layout file saved or loaded.
    void removeInterruptedSaves();

    // The lines a save writes for the table and option.
    static QStringList layoutLines(const StemTableModel &table, bool twoProtools);
    // The same lines as the bytes of the file.
    static QByteArray layoutBytes(const StemTableModel &table, bool twoProtools);
    // Reads layout text into the (already emptied) table; true when it turns
    // "Two Protools" on.
    static bool readLayout(const QString &content, StemTableModel &table);

signals:
    // A layout was loaded from the file with this name.
    void loaded(const QString &fileName);
    // The layout was loaded from, or saved to, the file at this full path.
    void fileUsed(const QString &path);

private:
    StemLayout &m_layout;
    ConfigStore &m_config;
    DialogProvider &m_dialogs;
    QString m_documentsFolder;
    QString m_documentPath;
};
