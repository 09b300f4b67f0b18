#pragma once

#include <QFileDevice>
#include <QString>

// The steps of a safe save that each system does its own way. Each gives an empty text
// when it did what it says, else why not.
namespace diskfile {

// The user made the file read-only (a rename over it would still succeed).
bool isReadOnly(const QString &path);

// Holds a lock on the open `file` until it is closed; with `wait` false, false at once
// when another process holds it.
bool lock(QFileDevice &file, bool wait);

// Gives the new file `partial` what the file `target` it replaces had; a new file gets
// what a file made there would.
QString takeOverMetadata(QFileDevice &partial, const QString &target);

// Returns once what was written to `file` is on the disk, not only in a cache.
QString syncToDisk(QFileDevice &file);

// Takes room on the disk for `size` bytes of `file` before any is written, so that a
// full disk shows before the first byte changes.
QString reserve(QFileDevice &file, qint64 size);

// Closes the written and synced `partial` and puts it in place of `target` in one step:
// at every moment `target` is the old whole file or the new one.
QString replace(QFileDevice &partial, const QString &target);

} // namespace diskfile
