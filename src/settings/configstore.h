#pragma once

#include "platform/actionlistener.h"

#include <QPoint>
#include <QSize>
#include <QString>

#include <array>
#include <functional>

// The settings: 128 key/value pairs of text kept in a fixed table and mirrored, line
// for line, in one file of 256 lines. Every put that changes a value rewrites the file;
// within one user action the file is rewritten once, when the action ends. A file
// that cannot be written never stops the program: the values stay in the table and
// the failure is reported once.
class ConfigStore final : public ActionListener
{
public:
    enum class LoadResult { Loaded, DirectoryMissing, FileMissing };

    static constexpr int pairCount = 128;
    static constexpr int entryCount = 2 * pairCount;

    // `folder` is the folder that holds the settings file; an empty text means the
    // platform has none to offer.
    explicit ConfigStore(QString folder = defaultFolder());

    // The per-user application-data folder.
    static QString defaultFolder();

    LoadResult initconfig(const QString &name);
    // The settings table as the file holds it: one entry a line, keys and values
    // alternating. Loading replaces the whole table; lines past the table are ignored.
    void loadContent(QByteArrayView content);
    QByteArray content() const;

    // Index of the pair holding `key`, or of the first free pair when it is missing;
    // -1 when the key is missing and no pair is free. Sets cfound().
    int findconfig(const QString &key);
    bool cfound() const { return m_cfound; }

    QString getstring(const QString &key);
    int getint(const QString &key);
    bool getbool(const QString &key);

    void putconfig(const QString &key, const QString &value);
    void putconfig(const QString &key, int value);
    void putstring(const QString &key, const QString &value);
    void putint(const QString &key, int value);
    void putbool(const QString &key, bool value);

    void saveconfig();

    // How often the file has been written in this run.
    int fileWrites() const { return m_fileWrites; }

    // Told, once until a save succeeds again, that the settings cannot be saved.
    void setWriteFailureHandler(std::function<void(const QString &message)> handler);

    void actionStarted() override;
    void actionFinished() noexcept override;

    // The window operations keep left/top and width/height under name + "_left",
    // "_top", "_width" and "_height"; the get operations change only what is stored.
    void getwindowpoz(QPoint &position, const QString &name);
    void putwindowpoz(const QPoint &position, const QString &name);
    void getwindowsize(QSize &size, const QString &name);
    void putwindowsize(const QSize &size, const QString &name);

    // Full path of the settings file; empty before initconfig() or without a folder.
    QString filePath() const;

private:
    void writeFile();
    static QString writeInPlace(const QString &path, const QByteArray &text);
    void reportWriteFailure(const QString &reason);
    void removeStaleTemporaries() const;

    QString m_folder;
    QString m_filename;
    std::array<QString, entryCount> m_parray;
    bool m_cfound = false;
    bool m_inAction = false;
    bool m_savePending = false;
    bool m_failureReported = false;
    int m_fileWrites = 0;
    std::function<void(const QString &)> m_writeFailureHandler;
};
