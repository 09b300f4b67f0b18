#pragma once

#include <QByteArray>
#include <QString>

// Files that are, at every moment, either the old whole file or the new one: the new
// content goes to a hidden partial file beside the old, reaches the disk and is renamed
// over it. A save cut short (a kill, a power cut) leaves at most the partial file,
// whose name no file of the user's can have, so that a later start can remove it.
namespace wholefile {

inline constexpr auto partialSuffix = ".vk-layout-partial";

// Why write() would refuse `path` before writing anything (a folder, a FIFO or a device,
// a read-only file); an empty text when it would not.
QString refusal(const QString &path);

// Writes `content` to `path`; an empty text when it did, else why not. The file keeps
// its permissions; a new one gets those the user's umask allows (on Windows, the
// folder's inherited rights).
QString write(const QString &path, const QByteArray &content);

// Removes the partial files that saves cut short left in `folder`; how many it removed.
int removePartials(const QString &folder);

} // namespace wholefile
