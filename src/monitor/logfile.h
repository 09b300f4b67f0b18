#pragma once

#include <QStringList>

class DialogProvider;
struct FileDialogRequest;

// A log saved as a text file the user chooses: UTF-8, one line each, oldest first.
namespace logfile {

QByteArray bytes(const QStringList &lines);
// Asks for the file and writes `lines` to it; false, after a message that says why,
// when the file could not be written, and false when the user cancelled.
bool save(DialogProvider &dialogs, const FileDialogRequest &request, const QStringList &lines);
// The same for any content: a name without a suffix gets `suffix` (".pcapng"), and the
// message names what could not be saved (`what`: "capture").
bool saveContent(DialogProvider &dialogs, const FileDialogRequest &request,
                 const QByteArray &content, const QString &suffix, const QString &what);

} // namespace logfile
