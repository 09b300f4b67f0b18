#include "platform/diskfile.h"

#include <QDir>
#include <QFile>

#include <io.h>
#include <windows.h>

using namespace Qt::StringLiterals;

namespace {

QString systemError()
{
    return qt_error_string(int(GetLastError()));
}

// Qt hands out a C runtime descriptor for the file; the system's calls take the handle
// under it.
HANDLE systemHandle(QFileDevice &file)
{
    return reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
}

std::wstring nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

// The attributes a user gives a file and expects it to keep.
constexpr DWORD keptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

} // namespace

namespace diskfile {

bool isReadOnly(const QString &path)
{
    const DWORD attributes = GetFileAttributesW(nativePath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// A byte-range lock over the whole of any size. Windows enforces it: no other process
// reads or removes the locked file meanwhile.
bool lock(QFileDevice &file, bool wait)
{
    OVERLAPPED whole{};
    const DWORD flags = LOCKFILE_EXCLUSIVE_LOCK | (wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
    return LockFileEx(systemHandle(file), flags, 0, MAXDWORD, MAXDWORD, &whole) != 0;
}

// Access comes from the folder's inherited rights, as for any file made there; the
// attributes the user set on the old file are carried over.
QString takeOverMetadata(QFileDevice &partial, const QString &target)
{
    const DWORD old = GetFileAttributesW(nativePath(target).c_str());
    if (old == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                   ? QString()
                   : qt_error_string(int(error));
    }
    if ((old & keptAttributes) == 0)
        return {};
    FILE_BASIC_INFO basic{};
    basic.FileAttributes = (old & keptAttributes) | FILE_ATTRIBUTE_ARCHIVE;
    if (!SetFileInformationByHandle(systemHandle(partial), FileBasicInfo, &basic, sizeof basic))
        return systemError();
    return {};
}

QString syncToDisk(QFileDevice &file)
{
    return FlushFileBuffers(systemHandle(file)) ? QString() : systemError();
}

// Setting the allocation takes the clusters without changing the file's size; a full
// disk refuses it with ERROR_DISK_FULL.
QString reserve(QFileDevice &file, qint64 size)
{
    FILE_ALLOCATION_INFO allocation{};
    allocation.AllocationSize.QuadPart = size;
    if (size <= file.size())
        return {};
    if (!SetFileInformationByHandle(systemHandle(file), FileAllocationInfo, &allocation,
                                    sizeof allocation))
        return systemError();
    return {};
}

// Qt opens files without FILE_SHARE_DELETE, and an open file cannot be renamed, so the
// partial file is closed first; its lock goes with it. MoveFileEx renames within the
// volume in one step, and WRITE_THROUGH returns only once the rename is on the disk.
// (ReplaceFile would keep the old file's rights, but a failure half way can leave
// neither file under the name.)
QString replace(QFileDevice &partial, const QString &target)
{
    const std::wstring from = nativePath(partial.fileName());
    partial.close();
    if (!MoveFileExW(from.c_str(), nativePath(target).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return systemError();
    return {};
}

} // namespace diskfile
