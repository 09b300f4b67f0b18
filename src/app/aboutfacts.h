#pragma once

#include <QString>
#include <QStringList>

class Workspace;

// What the About box tells and its Copy key copies: the build, the Qt it runs on, the
// licence and where the program keeps its files, one line each, so that a problem report
// can carry them.
struct AboutFacts
{
    static constexpr auto licence = "GPL-3.0-or-later";

    QString version;
    QString buildDate;
    QString commit;
    // The Qt the program runs on, which may be newer than the one it was built with.
    QString qtVersion;
    QString settingsFile;
    QString logsFolder;

    // This build, this run's Qt, the workspace's settings file and the folder its logs
    // are saved to.
    static AboutFacts of(Workspace &workspace);

    QStringList lines() const;
};
