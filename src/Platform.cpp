#include "Platform.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <QDir>
#include <io.h>
#include <qt_windows.h>
#include <string>
#else
#include <cstdio>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#if defined(Q_OS_WIN) && defined(QT_STATIC)
#include <QtPlugin>
Q_IMPORT_PLUGIN(QWindowsIntegrationPlugin)
Q_IMPORT_PLUGIN(QICNSPlugin)
Q_IMPORT_PLUGIN(QICOPlugin)
Q_IMPORT_PLUGIN(QTgaPlugin)
Q_IMPORT_PLUGIN(QTiffPlugin)
Q_IMPORT_PLUGIN(QWbmpPlugin)
Q_IMPORT_PLUGIN(QWebpPlugin)
#endif

namespace Platform {

#ifdef Q_OS_WIN

QString TasklistProgram()
{
    // A bare name would also find a tasklist.exe planted in the working or
    // the launcher's folder.
    wchar_t systemDir[MAX_PATH];
    const UINT length = GetSystemDirectoryW(systemDir, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return QStringLiteral("tasklist");
    return QDir::fromNativeSeparators(QString::fromWCharArray(systemDir, int(length)))
           + QStringLiteral("/tasklist.exe");
}

QStringList SettingsFiles(const QString &, const QString &)
{
    // The registry.
    return QStringList();
}

QFileDevice::Permissions InstalledPermissions()
{
    // No write permission is the read-only attribute.
    return QFileDevice::ReadOwner | QFileDevice::ReadUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
}

bool IsStartable(const QFileInfo &)
{
    return true;
}

void PrepareToRead(const char *, qint64)
{
}

namespace {

std::wstring nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

} // namespace

bool HasOtherNames(const QString &file)
{
    const HANDLE handle =
        CreateFileW(nativePath(file).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION information;
    const bool known = GetFileInformationByHandle(handle, &information);
    CloseHandle(handle);
    return known && information.nNumberOfLinks > 1;
}

bool FlushToDisk(QFileDevice &file)
{
    return FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(file.handle())));
}

bool ReplaceEntry(const QString &from, const QString &to)
{
    // Windows replaces no read-only file: the attribute of the copy being
    // replaced is cleared first.
    const std::wstring target = nativePath(to);
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesW(target.c_str(), attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
    return MoveFileExW(nativePath(from).c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

#else

QString TasklistProgram()
{
    // Started directly rather than from scripts/run.sh, the launcher finds
    // its lister beside it.
    const QString lister = QStringLiteral("tasklist");
    if (!QStandardPaths::findExecutable(lister).isEmpty())
        return lister;
    const QString beside = QCoreApplication::applicationDirPath() + QLatin1Char('/') + lister;
    return QFileInfo(beside).isExecutable() ? beside : lister;
}

QStringList SettingsFiles(const QString &organisation, const QString &application)
{
    // The application's file and the organisation's, as Qt's native format
    // keeps them here.
    QStringList files;
    for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation)) {
        const QString base = folder + QLatin1Char('/') + organisation;
        files << base + QLatin1Char('/') + application + QStringLiteral(".conf")
              << base + QStringLiteral(".conf");
    }
    return files;
}

QFileDevice::Permissions InstalledPermissions()
{
    // The bundle's read-only mode cannot be executed here: readable and
    // runnable by all, writable by none.
    return QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser | QFileDevice::ExeUser
           | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
}

bool IsStartable(const QFileInfo &installed)
{
    return installed.permission(QFileDevice::ExeOwner);
}

void PrepareToRead(const char *data, qint64 size)
{
#ifdef MADV_POPULATE_READ
    // The bundle lies in the executable's own mapping, whose pages a
    // process touches for the first time when it copies a model program.
    const quintptr pageSize = quintptr(sysconf(_SC_PAGESIZE));
    const quintptr begin = quintptr(data) & ~(pageSize - 1);
    madvise(reinterpret_cast<void *>(begin), size_t(quintptr(data) + quintptr(size) - begin),
            MADV_POPULATE_READ);
#else
    Q_UNUSED(data);
    Q_UNUSED(size);
#endif
}

bool HasOtherNames(const QString &file)
{
    struct stat status;
    return ::lstat(QFile::encodeName(file).constData(), &status) == 0 && status.st_nlink > 1;
}

bool FlushToDisk(QFileDevice &file)
{
    return ::fdatasync(file.handle()) == 0;
}

bool ReplaceEntry(const QString &from, const QString &to)
{
    // Unlike QFile::rename, replaces an entry that stands at to, and only
    // its name: its mode and any other name it has stay.
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

#endif

} // namespace Platform
