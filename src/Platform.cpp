#include "Platform.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#ifdef Q_OS_WIN
#include <QDir>
#include <io.h>
#include <qt_windows.h>
#include <string>
#else
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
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

bool IsStartable(const QString &)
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

bool MayChangeMode(const QString &file)
{
    // The attribute is the file's, so a change shows under every name.
    const HANDLE handle =
        CreateFileW(nativePath(file).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION information;
    const bool known = GetFileInformationByHandle(handle, &information);
    CloseHandle(handle);
    return known && information.nNumberOfLinks == 1;
}

// Qt opens files without sharing their deletion, so no other process can
// remove a file that an install has open.
bool HoldAgainstCleanUp(QFileDevice &, QFile &)
{
    return true;
}

bool IsStillNamed(QFileDevice &)
{
    return true;
}

void RemoveUnheld(const QString &file)
{
    QFile::remove(file);
}

bool FlushToDisk(QFileDevice &file)
{
    return FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(file.handle())));
}

Copy ReplaceEntry(std::unique_ptr<QTemporaryFile> copy, const QFile &, const QString &to)
{
    // Windows moves no open file, and Qt keeps a temporary file open until
    // the object goes; nor does it replace a read-only file, so the
    // attribute of the copy being replaced is cleared first.
    const QString from = copy->fileName();
    const std::wstring source = nativePath(from);
    copy->setAutoRemove(false);
    copy.reset();
    const std::wstring target = nativePath(to);
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesW(target.c_str(), attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
    if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return Copy::Done;
    SetFileAttributesW(source.c_str(), FILE_ATTRIBUTE_NORMAL);
    QFile::remove(from);
    return Copy::Failed;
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

bool IsStartable(const QString &installed)
{
    // A program that a loader runs, as Wine runs a Windows one, must be
    // readable as well.
    return ::faccessat(AT_FDCWD, QFile::encodeName(installed).constData(), R_OK | X_OK, AT_EACCESS) == 0;
}

bool MayChangeMode(const QString &file)
{
    struct stat status;
    return ::lstat(QFile::encodeName(file).constData(), &status) == 0 && S_ISREG(status.st_mode)
           && status.st_uid == ::geteuid() && status.st_nlink == 1;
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

namespace {

// A reader of the open file through an open file description of its own,
// whose lock lasts while the reader is open; /proc reaches an unnamed file
// too.
bool openReader(const QFileDevice &file, QFile &reader)
{
    reader.setFileName(QStringLiteral("/proc/self/fd/%1").arg(file.handle()));
    return reader.open(QIODevice::ReadOnly);
}

} // namespace

// An advisory lock, which the kernel drops when its holder ends, however it
// ends: what a killed install left is free to go. A file held already is
// one that a clean-up is taking. Held by a reader, the copy can be closed
// before it replaces the target. NFS locks a file exclusively only through
// a writer, and without /proc no reader can be opened: there the copy holds
// itself. Where no lock can be had, no clean-up can have one either, so the
// copy goes on without.
bool HoldAgainstCleanUp(QFileDevice &copy, QFile &hold)
{
    if (openReader(copy, hold)) {
        if (::flock(hold.handle(), LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno == EWOULDBLOCK)
            return false;
        hold.close();
    }
    return ::flock(copy.handle(), LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
}

bool IsStillNamed(QFileDevice &file)
{
    struct stat status;
    return ::fstat(file.handle(), &status) == 0 && status.st_nlink > 0;
}

void RemoveUnheld(const QString &file)
{
    const QByteArray path = QFile::encodeName(file);
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    // Removed while held here, and only while the name still leads to what
    // is held: an install may have renamed its copy away meanwhile. A shared
    // hold is enough to keep an install's off, and NFS grants it on a file
    // open for reading.
    struct stat held;
    struct stat named;
    if (::flock(fd, LOCK_SH | LOCK_NB) == 0 && ::fstat(fd, &held) == 0
        && ::lstat(path.constData(), &named) == 0 && held.st_dev == named.st_dev
        && held.st_ino == named.st_ino)
        ::unlink(path.constData());
    ::close(fd);
}

bool FlushToDisk(QFileDevice &file)
{
    return ::fdatasync(file.handle()) == 0;
}

Copy ReplaceEntry(std::unique_ptr<QTemporaryFile> copy, const QFile &hold, const QString &to)
{
    // No one can start a program whose file is open for writing, so the
    // copy is closed before its name leads there, unless it is its own
    // hold. Unlike QFile::rename, replaces an entry that stands at to, and
    // only its name: its mode and any other name it has stay.
    const QByteArray from = QFile::encodeName(copy->fileName());
    copy->setAutoRemove(false);
    if (hold.isOpen())
        copy.reset();
    if (::rename(from.constData(), QFile::encodeName(to).constData()) == 0)
        return Copy::Done;
    // Only a copy without a hold can have been taken by a clean-up.
    const Copy failure = errno == ENOENT ? Copy::Lost : Copy::Failed;
    ::unlink(from.constData());
    return failure;
}

#endif

} // namespace Platform
