/*
 * Writes a log's lines, or any content, to a file the user picks through DialogProvider. A suffix
 * is added when the chosen name has none, and a failed write is reported in a message.
 */
#include "monitor/logfile.h"

#include "platform/dialogprovider.h"
#include "platform/wholefile.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace logfile {

QByteArray bytes(const QStringList &lines)
{
    QByteArray content;
    for (const QString &line : lines)
        content += line.toUtf8() + '\n';
    return content;
}

bool save(DialogProvider &dialogs, const FileDialogRequest &request, const QStringList &lines)
{
    return saveContent(dialogs, request, bytes(lines), u".txt"_s, u"log"_s);
}

bool saveContent(DialogProvider &dialogs, const FileDialogRequest &request,
                 const QByteArray &content, const QString &suffix, const QString &what)
{
    QString path = dialogs.askSaveFileName(request);
    // An empty path means the user cancelled: no message is shown.
    if (path.isEmpty())
        return false;
    // "trace.old" keeps its suffix; "trace" becomes "trace.txt".
    if (QFileInfo(path).suffix().isEmpty())
        path += suffix;
    // An empty result means the write worked; otherwise it is the reason shown to the user.
    const QString failure = wholefile::write(path, content);
    if (!failure.isEmpty()) {
        dialogs.showMessage(u"The %1 could not be saved to %2: %3"_s.arg(
            what, QFileInfo(path).fileName(), failure));
        return false;
    }
    return true;
}

} // namespace logfile
