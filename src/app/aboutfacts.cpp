/*
 * Gathers this build's version, date and commit, the Qt version the program runs on, and the
 * workspace's settings file and saved-logs folder. lines() turns these into six labelled text
 * lines in a fixed order.
 */
#include "app/aboutfacts.h"

#include "app/workspace.h"
#include "settings/configstore.h"
#include "version/buildinfo.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

QString shownPath(const QString &path)
{
    // An empty path shows as "none". Any other path is shown with the platform's separators, such
    // as backslashes on Windows.
    return path.isEmpty() ? u"none"_s : QDir::toNativeSeparators(path);
}

} // namespace

AboutFacts AboutFacts::of(Workspace &workspace)
{
    // Aggregate initialisation follows the field order of AboutFacts, so this list must stay in
    // that order.
    return {buildinfo::version(),          buildinfo::buildDate(),
            buildinfo::commit(),           QString::fromLatin1(qVersion()),
            workspace.config().filePath(), workspace.savedLogsFolder()};
}

QStringList AboutFacts::lines() const
{
    return {u"vk-layout "_s + version,
            u"Built %1 from commit %2"_s.arg(buildDate, commit),
            u"Qt "_s + qtVersion,
            u"Licence: "_s + QString::fromLatin1(licence),
            u"Settings file: "_s + shownPath(settingsFile),
            u"Saved logs folder: "_s + shownPath(logsFolder)};
}
