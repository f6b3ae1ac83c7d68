#include "Platform.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <QDir>
#include <qt_windows.h>
#else
#include <sys/mman.h>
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

void MakeReplaceable(const QString &installedFile)
{
    // Clears the read-only attribute.
    QFile::setPermissions(installedFile, QFileDevice::ReadOther | QFileDevice::WriteOther);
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

void MakeReplaceable(const QString &installedFile)
{
    // Qt's atomic save refuses to replace a file its owner cannot write.
    QFile::setPermissions(installedFile, QFile::permissions(installedFile) | QFileDevice::WriteOwner);
}

#endif

} // namespace Platform
