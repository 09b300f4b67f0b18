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
    QString path = dialogs.askSaveFileName(request);
    if (path.isEmpty())
        return false;
    if (QFileInfo(path).suffix().isEmpty())
        path += u".txt"_s;
    const QString failure = wholefile::write(path, bytes(lines));
    if (!failure.isEmpty()) {
        dialogs.showMessage(
            u"The log could not be saved to %1: %2"_s.arg(QFileInfo(path).fileName(), failure));
        return false;
    }
    return true;
}

} // namespace logfile
